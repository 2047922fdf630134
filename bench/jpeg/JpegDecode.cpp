/*
 * Decodes a JPEG in libjpeg's fixed call order, from create, source and header through start and
 * scanlines to finish and destroy, with each row written straight into the returned buffer.
 */
#include "JpegDecode.h"

#include <cstdio>
#include <jpeglib.h>

std::vector<uint8_t> DecodeJpegToRgb(const uint8_t* data, size_t size, int& width, int& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Goes after jpeg_read_header, which sets a default colour space, and before
    // jpeg_start_decompress, which acts on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * size_t(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}
