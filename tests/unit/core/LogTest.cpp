/*
 * Exercises CLog, which formats a text and passes it to a primary sink meant for the user and an
 * optional secondary sink meant for the log. Errors and warnings reach both, with a header line in
 * the secondary one, while plain messages go to the secondary sink alone. Error also ends the
 * process unless SetExitOnError(false) was called, so its default behaviour is checked in child
 * processes. Sinks and responders are local objects, and those set on process-wide state are
 * removed before they go out of scope.
 */
#include "core/Log.h"
#include "platform/message_box/MessageBox.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// In a child process the responder prints what the box would have shown, so the parent can check it.
class PrintingResponder : public platform::IMessageBoxResponder
{
public:
    void Shown(const char* caption, const char* text, platform::BoxIcon icon) override
    {
        // A death test matches what the child wrote to standard error, so the box has to be
        // reported there.
        std::fprintf(stderr, "BOX[%s|%s|%d]", caption, text, static_cast<int>(icon));
    }
    bool Answer(const char*, const char*) override { return false; }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The star counts differ so that both headers come to the same width: 10 + 52 and 12 + 50
// characters, each followed by a colon.
const std::string ERROR_HEADER = "*** ERROR " + std::string(52, '*') + ":";
const std::string WARNING_HEADER = "*** WARNING " + std::string(50, '*') + ":";
} // namespace

TEST(LogDeathTest, ErrorShowsExactlyTheMessageInABoxAndExitsWithMinusOne)
{
    // The threadsafe style runs the test binary again for the child instead of continuing from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto fail = []
    {
        PrintingResponder responder;
        platform::SetMessageBoxResponder(&responder);
        GetLog()->Error("SoundSystem::LoadMusic(%s) -> Can't set sync", "a.xm");
        // This would be printed only if Error returned, and the pattern's closing anchor would
        // then no longer match.
        std::fputs("after Error", stderr);
    };
    // Standard error gets the text once, then the box sees it, captioned and with the error icon.
    EXPECT_EXIT(fail(), testing::ExitedWithCode(255),
                "^Error: SoundSystem::LoadMusic\\(a\\.xm\\) -> Can't set sync\n"
                "BOX\\[Error:\\|SoundSystem::LoadMusic\\(a\\.xm\\) -> Can't set sync\\|0\\]$");
}

TEST(LogDeathTest, FailedAssertionReportsFileAndLineThroughError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto fail = []
    {
        PrintingResponder responder;
        platform::SetMessageBoxResponder(&responder);
        ASSERT(2 + 2 == 5);
    };
    // The assertion stands two lines above this one. A line added or removed between them breaks
    // the expected text.
    const int assertLine = __LINE__ - 2;
    EXPECT_EXIT(fail(), testing::ExitedWithCode(255),
                std::string("BOX\\[Error:\\|Assertion failed! -> File \\( ") + __FILE__ + " \\), Line \\( " +
                    std::to_string(assertLine) + " \\)\\|0\\]$");
}

TEST(LogTest, PassingAssertionReportsNothing)
{
    support::LogCapture sink;
    GetLog()->SetPrimarySink(&sink);
    ASSERT(2 + 2 == 4);
    // GetLog() is shared by the whole process, so the local sink has to be detached before it is
    // destroyed.
    GetLog()->SetPrimarySink(nullptr);
    EXPECT_TRUE(sink.texts.empty());
}

TEST(LogTest, ErrorWithExitOffReachesBothSinksAndReturns)
{
    support::LogCapture primary, secondary;
    CLog log(&primary, &secondary);
    // Without this, Error would end the test process before either sink could be checked.
    log.SetExitOnError(false);
    log.Error("GL3D_SCENE::LoadShader(%s) -> Can't find mesh '%s'", "a.def", "box");
    EXPECT_EQ(primary.texts,
              std::vector<std::string>{"GL3D_SCENE::LoadShader(a.def) -> Can't find mesh 'box'"});
    EXPECT_EQ(secondary.texts, (std::vector<std::string>{ERROR_HEADER, primary.texts[0]}));
}

TEST(LogTest, WarningAndMessageReachTheirSinks)
{
    support::LogCapture primary, secondary;
    CLog log(&primary, &secondary);
    log.Warning("low on %s", "memory");
    log.Message("loaded %d textures", 12);
    EXPECT_EQ(primary.texts, std::vector<std::string>{"low on memory"});
    EXPECT_EQ(secondary.texts,
              (std::vector<std::string>{WARNING_HEADER, "low on memory", "loaded 12 textures"}));
}

TEST(LogTest, MessageWithoutSecondarySinkProducesNothing)
{
    support::LogCapture primary;
    CLog log(&primary, nullptr);
    log.Message("nobody hears %s", "this");
    EXPECT_TRUE(primary.texts.empty());
}

TEST(LogTest, WarningWithDefaultSinkShowsAnErrorCaptionedBoxAndReturns)
{
    struct Recorder : platform::IMessageBoxResponder
    {
        std::vector<std::string> shown;
        void Shown(const char* caption, const char* text, platform::BoxIcon) override
        {
            shown.push_back(std::string(caption) + "|" + text);
        }
        bool Answer(const char*, const char*) override { return false; }
    } recorder;
    platform::SetMessageBoxResponder(&recorder);
    // With no primary sink given, the log falls back to the message box, which is why the
    // responder sees the warning. The caption is "Error:" even for a warning.
    CLog log(nullptr, nullptr);
    log.Warning("Can't find %s", "font");
    platform::SetMessageBoxResponder(nullptr);
    EXPECT_EQ(recorder.shown, std::vector<std::string>{"Error:|Can't find font"});
}

TEST(LogTest, FileSinkAppendsOneLinePerTextAndIgnoresNoneAndMissingFolders)
{
    auto path =
        support::MakeScratchDir("log_file_sink", support::ScratchOwner::PROCESS) / "log_file_sink.txt";
    CLog log(nullptr, nullptr);
    support::LogCapture primary;
    log.SetPrimarySink(&primary);
    log.SetExitOnError(false);
    // The opened file takes the role of the secondary sink. Each text becomes one line behind "-
    // ", so the error fills two lines, its header and its message.
    log.OpenLogFile(path.c_str());
    log.Error("first %d", 1);
    log.Message("second");
    EXPECT_EQ(ReadFile(path), "- " + ERROR_HEADER + "\n- first 1\n- second\n");

    // A file sink whose folder is missing drops the text and does not create the folder. A sink
    // without a file name ignores writes too.
    CFileSink nowhere((path.parent_path() / "no such folder" / "log.txt").c_str());
    nowhere.Write("dropped");
    CFileSink unnamed;
    unnamed.Write("dropped");
    EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "no such folder"));
}

namespace
{
// Printf takes a va_list, which can only be built inside a variadic function. A null format is
// passed through so the test can check that the sink ignores it.
void PrintTo(CLogSink& sink, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    sink.Printf(format, arguments);
    va_end(arguments);
}
} // namespace

TEST(LogTest, SinkIgnoresNoneAndCutsOverlongTextAtItsBuffer)
{
    support::LogCapture sink;
    sink.Write(nullptr);
    PrintTo(sink, nullptr);
    EXPECT_TRUE(sink.texts.empty());

    std::string huge(CLogSink::BUFFER_SIZE * 2, 'x');
    PrintTo(sink, "%s", huge.c_str());
    ASSERT_EQ(sink.texts.size(), 1u);
    // One character of the buffer is taken by the terminator, so BUFFER_SIZE - 1 characters remain
    // of the text twice that size.
    EXPECT_EQ(sink.texts[0], std::string(CLogSink::BUFFER_SIZE - 1, 'x'));
}
