/*
 * Checks CDefFile, which reads a text of lines holding keys with values and named blocks in
 * braces. A test loads a text, lets FindBlock turn a block's name into a range of lines, and hands
 * that range to FindKey, which leaves the key's value in the object for GetInt, GetWord and the
 * other getters. That value is shared state: a later search replaces it, so it is read straight
 * after the key is found. NextKey and NextBlock walk with cursors of their own, which need
 * SetKeyRange or SetBlockRange first. The last test loads through the virtual file system instead
 * of from memory.
 */
#include "core/DefFile.h"
#include "core/VFS.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Definition files are written with CR LF here unless a test is about line ends; "|" stands for one.
std::string CrLf(std::string text)
{
    std::string out;
    // Both branches build a string, because the two sides of the conditional need a common type.
    for (char c : text)
        out += c == '|' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class DefFileTest : public testing::Test
{
protected:
    // The size is passed along, so a text may contain zero bytes. Callers often hand in a
    // temporary string that is gone after the call, so the object has to work on its own copy.
    void Load(const std::string& text) { ASSERT_EQ(m_def.LoadFromMemory(text.data(), text.size()), 1); }
    // The value as it stands after the key, with its leading space: "key 5" gives " 5". A null
    // range searches the whole file.
    std::string Value(const char* key, const CLineRange* range = nullptr)
    {
        return m_def.FindKey(key, range) ? m_def.GetValue() : "<none>";
    }
    CDefFile m_def;
};

const char* const SHOW = "// the show|"
                         "audioFiles|"
                         "// a comment between header and brace|"
                         "|"
                         "   // and an indented one|"
                         "{|"
                         "  file \"intro.mod\" 60|"
                         "  file \"main.xm\" 90 // the long one|"
                         "  nested {|"
                         "    inner 1|"
                         "  }|"
                         "  afterNested 2|"
                         "  own|"
                         "  {|"
                         "    hidden 3|"
                         "  }|"
                         "  afterOwn 4|"
                         "}|"
                         "pictures {  first 9|"
                         "  count 12|"
                         "}|"
                         "notABlock|"
                         "  key 5|"
                         "other {|"
                         "}|";
} // namespace

TEST_F(DefFileTest, BraceOnALaterLineAfterCommentsOpensTheBlockAndNamesMatchInAnyCase)
{
    Load(CrLf(SHOW));
    CLineRange audio{}, upper{};
    ASSERT_EQ(m_def.FindBlock("audioFiles", &audio, nullptr), 1);
    ASSERT_EQ(m_def.FindBlock("AudioFILES", &upper, nullptr), 1);
    EXPECT_EQ(audio.first, 6) << "content starts after the brace line";
    EXPECT_EQ(audio.last, 18) << "and ends with the closing brace's line";
    EXPECT_EQ(upper.first, audio.first);
    EXPECT_EQ(upper.last, audio.last);

    CLineRange nested{};
    EXPECT_EQ(m_def.FindBlock("nested", &nested, nullptr), 0) << "nested blocks are not visited from outside";
    EXPECT_EQ(m_def.FindBlock("nested", &nested, &audio), 1);
    EXPECT_EQ(m_def.FindBlock("notABlock", &nested, nullptr), 0) << "its next line does not begin with {";
    EXPECT_EQ(Value("key"), " 5") << "so its lines are ordinary lines";
}

TEST_F(DefFileTest, KeysAreFoundOutsideNestedBlocksOnly)
{
    Load(CrLf(SHOW));
    CLineRange audio{}, pictures{};
    ASSERT_EQ(m_def.FindBlock("audiofiles", &audio, nullptr), 1);
    ASSERT_EQ(m_def.FindBlock("pictures", &pictures, nullptr), 1);
    EXPECT_EQ(Value("inner", &audio), "<none>");
    EXPECT_EQ(Value("hidden", &audio), "<none>");
    // The search passes over the nested block and goes on behind its closing brace, so keys that
    // follow it are still found.
    EXPECT_EQ(Value("afterNested", &audio), " 2");
    EXPECT_EQ(Value("AFTEROWN", &audio), " 4");
    EXPECT_EQ(Value("file", nullptr), "<none>") << "the whole file passes over the block";
    EXPECT_EQ(Value("first", &pictures), "<none>") << "text on the opening brace's line is not content";
    EXPECT_EQ(Value("count", &pictures), " 12");
}

TEST_F(DefFileTest, NextKeyAndNextBlockIterateInFileOrder)
{
    Load(CrLf(SHOW));
    CLineRange audio{};
    ASSERT_EQ(m_def.FindBlock("audioFiles", &audio, nullptr), 1);
    // Sets where NextKey starts and stops; each call then goes on behind the key found before.
    m_def.SetKeyRange(&audio);
    std::vector<std::string> files;
    char name[256];
    while (m_def.NextKey("FILE"))
        files.push_back(std::string(m_def.GetQuotedString(0, name)) + "@" + std::to_string(m_def.GetInt(1)));
    EXPECT_EQ(files, (std::vector<std::string>{"intro.mod@60", "main.xm@90"}));
    EXPECT_EQ(m_def.NextKey("file"), 0);
    // CountKeys works on the range it is given, so the used-up key cursor does not matter.
    EXPECT_EQ(m_def.CountKeys("file", &audio), 2);

    const std::string blocks = CrLf("a {|x 1|}|b {|}|a|{|x 2|}|a {|x 3|}|");
    Load(blocks);
    EXPECT_EQ(m_def.CountBlocks("A", nullptr), 3);
    CLineRange third{};
    // The last argument picks the occurrence, counted from 1. There are three blocks named a, so 3
    // succeeds and 4 fails.
    ASSERT_EQ(m_def.FindBlock("a", &third, nullptr, 3), 1);
    EXPECT_EQ(m_def.GetInt(0), 0) << "searches reuse the value buffer";
    EXPECT_EQ(m_def.FindBlock("a", &third, nullptr, 4), 0);
    m_def.SetBlockRange(nullptr);
    std::vector<int> xs;
    CLineRange block{};
    // The FindKey inside the loop searches just the block's range and leaves the block cursor
    // alone, so the walk goes on to the next block.
    while (m_def.NextBlock("a", &block))
    {
        ASSERT_EQ(m_def.FindKey("x", &block), 1);
        xs.push_back(m_def.GetInt(0));
    }
    EXPECT_EQ(xs, (std::vector<int>{1, 2, 3}));
    m_def.ResetBlockCursor();
    EXPECT_EQ(m_def.NextBlock("a", &block), 0) << "a reset cursor covers nothing";
}

TEST_F(DefFileTest, NumberAndWordGettersReadUnquotedWords)
{
    // Each row reads word `index` of `value` in three ways. A quoted or bracketed group takes up
    // an index but gives no word, so in "<1,2,3> 5" the 5 is word 1. An integer stops at the first
    // character that does not belong to it, so "1e2" is 1 as an int and 100 as a float, and values
    // outside the 32-bit range are held at its ends. A comment ends the words.
    struct
    {
        const char* value;
        int index;
        float asFloat;
        int asInt;
        // Null stands for no such word; the number getters then give 0.
        const char* asWord;
    } cases[] = {
        {"1.5 2 3", 0, 1.5f, 1, "1.5"},
        {"1.5 2 3", 2, 3.0f, 3, "3"},
        {"1.5 2 3", 3, 0.0f, 0, nullptr},
        {"red green blue", 2, 0.0f, 0, "blue"},
        {"-4 +7 1e2", 1, 7.0f, 7, "+7"},
        {"-4 +7 1e2", 2, 100.0f, 1, "1e2"},
        {"\"a b\" 60", 1, 60.0f, 60, "60"},
        {"<1,2,3> 5", 1, 5.0f, 5, "5"},
        {"<1,2,3> 5", 0, 0.0f, 0, nullptr},
        {"7 // 8", 1, 0.0f, 0, nullptr},
        {"99999999999 -99999999999", 0, 1e11f, INT32_MAX, "99999999999"},
        {"99999999999 -99999999999", 1, -1e11f, INT32_MIN, "-99999999999"},
        {"\"unclosed 5", 1, 0.0f, 0, nullptr},
        {"\"ends here\"", 1, 0.0f, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        Load(std::string("k ") + c.value);
        ASSERT_EQ(m_def.FindKey("k", nullptr), 1);
        char word[64];
        EXPECT_FLOAT_EQ(m_def.GetFloat(c.index), c.asFloat) << c.value << " #" << c.index;
        EXPECT_EQ(m_def.GetInt(c.index), c.asInt) << c.value << " #" << c.index;
        const char* got = m_def.GetWord(c.index, word);
        EXPECT_EQ(got ? std::string(got) : "<none>", c.asWord ? c.asWord : "<none>") << c.value;
    }
}

TEST_F(DefFileTest, BooleansAreOneOrTrueInAnyCase)
{
    Load("k 1 10 true TRUE yes 0 trueish");
    ASSERT_EQ(m_def.FindKey("k", nullptr), 1);
    // The value has seven words, so the eighth entry asks for a word past the end, which is false.
    // 10 counts as true, while yes and trueish do not.
    const bool expected[] = {true, true, true, true, false, false, false, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m_def.GetBool(i), expected[i]) << "word " << i;
}

TEST_F(DefFileTest, QuotedAndDelimitedGettersAndWordCount)
{
    Load(CrLf("music \"track.mod\" 60|colour <abc> <abcd> \"x y\" <q|open \"no end"));
    char text[256];
    ASSERT_EQ(m_def.FindKey("music", nullptr), 1);
    EXPECT_STREQ(m_def.GetQuotedString(0, text), "track.mod");
    EXPECT_EQ(m_def.GetQuotedString(1, text), nullptr) << "60 is not quoted";
    EXPECT_EQ(m_def.CountWords(), 2);

    ASSERT_EQ(m_def.FindKey("colour", nullptr), 1);
    // The last argument is the buffer's size with the terminator: abc needs 4 bytes. A group that
    // does not fit gives null here, whereas GetQuotedString shortens its text.
    EXPECT_STREQ(m_def.GetDelimited(0, text, '<', '>', 4), "abc");
    EXPECT_EQ(m_def.GetDelimited(1, text, '<', '>', 4), nullptr) << "four letters need five bytes";
    EXPECT_STREQ(m_def.GetDelimited(1, text, '<', '>', 5), "abcd");
    // The index counts every group before it, whatever its delimiters, so the quoted text after
    // two bracketed ones is number 2.
    EXPECT_STREQ(m_def.GetQuotedString(2, text), "x y");
    EXPECT_STREQ(m_def.GetDelimited(3, text, '<', '>', 5), "q") << "an open group runs to the value's end";
    // Counted by spaces alone: <abc>, <abcd>, "x, y" and <q.
    EXPECT_EQ(m_def.CountWords(), 5) << "quotes are not honoured when counting";

    ASSERT_EQ(m_def.FindKey("open", nullptr), 1);
    EXPECT_STREQ(m_def.GetQuotedString(0, text), "no end");
    char small[4];
    EXPECT_STREQ(m_def.GetQuotedString(0, small), "no ") << "cut to the caller's buffer";
    EXPECT_EQ(m_def.GetWord(0, small), nullptr)
        << "for the number and word getters an open quote hides the rest";
}

TEST_F(DefFileTest, LineEndsCrLfLoneLfAndLoneCr)
{
    // A CR ends the line and takes the byte after it along, whatever it is: the X in "\rX" is
    // lost, and "\r\r" is one line end, not two. A lone LF ends a line by itself, and the last
    // line needs no line end.
    struct
    {
        const char* name;
        std::string text;
    } files[] = {
        {"CR LF", "show {\r\n  speed 3\r\n}\r\n"}, {"LF", "show {\n  speed 3\n}\n"},
        {"mixed", "show {\n  speed 3\r\n}"},       {"CR drops the next byte", "show {\rX  speed 3\rX}"},
        {"CR CR", "show {\r\r  speed 3\r\n}"},
    };
    for (const auto& f : files)
    {
        Load(f.text);
        CLineRange show{};
        ASSERT_EQ(m_def.FindBlock("show", &show, nullptr), 1) << f.name;
        ASSERT_EQ(m_def.FindKey("speed", &show), 1) << f.name;
        EXPECT_EQ(m_def.GetInt(0), 3) << f.name;
    }
    Load("key 1\r");
    // The two lines are "key 1" and the empty one after the CR.
    EXPECT_EQ(m_def.GetLineCount(), 2) << "a final CR gives an empty last line, read from the spare bytes";
}

TEST_F(DefFileTest, KeyOnTheOpeningBraceLineAndBraceGluedToTheName)
{
    // A name runs to the next space, so a brace opens a block on the name's line only when a space
    // parts them. The key a 2 stands on the opening line and is lost, because content starts on
    // the line below.
    Load(CrLf("glued{|  a 1|}|spaced { a 2|  b 3|}|"));
    CLineRange range{};
    EXPECT_EQ(m_def.FindBlock("glued", &range, nullptr), 0) << "the brace belongs to the word glued{";
    EXPECT_EQ(m_def.FindBlock("glued{", &range, nullptr), 0) << "and its next line does not open one";
    ASSERT_EQ(m_def.FindBlock("spaced", &range, nullptr), 1);
    EXPECT_EQ(m_def.FindKey("a", &range), 0);
    EXPECT_EQ(m_def.FindKey("b", &range), 1);
}

TEST_F(DefFileTest, CommentsDoNotOpenOrCloseBlocks)
{
    Load(CrLf("note text // not a block {|a 1|}|real {|  x 1 // }|}|"));
    CLineRange range{};
    EXPECT_EQ(m_def.FindBlock("note", &range, nullptr), 0);
    // The raw value keeps the comment; only the getters that split it into words stop at //.
    EXPECT_EQ(Value("note"), " text // not a block {");
    ASSERT_EQ(m_def.FindBlock("real", &range, nullptr), 1);
    EXPECT_EQ(range.last, 6) << "the brace after // does not close the block";
}

TEST_F(DefFileTest, UnbalancedBlocksAreOrdinaryLines)
{
    // Two braces open and one closes, so the count for "open" never returns to zero. Its line is
    // then read as a key with the value " {", and what follows counts as lying outside any block.
    Load(CrLf("open {|  inner 1|  deeper {|  }|"));
    CLineRange range{};
    EXPECT_EQ(m_def.FindBlock("open", &range, nullptr), 0);
    EXPECT_EQ(m_def.FindBlock("deeper", &range, nullptr), 1) << "the balanced block inside is still found";
    EXPECT_EQ(Value("inner"), " 1");
    EXPECT_EQ(Value("open"), " {");
}

TEST_F(DefFileTest, BlockEndsWhereItsBraceCountFirstReturnsToZero)
{
    struct
    {
        const char* text;
        CLineRange range;
        // How many blocks named a lie at the outer level of the range. In the last row the a
        // inside x is passed over, which leaves one.
        int count;
        CLineRange first;
    } cases[] = {
        {"a {|} {|}", {0, 3}, 1, {1, 2}},
        {"a { {|}|}", {0, 3}, 1, {1, 2}},
        {"a {|{ } }|}", {0, 3}, 1, {1, 2}},
        {"a {|a {|a {|}|}", {0, 5}, 1, {2, 5}},
        {"a {|a {|a {|}|}", {0, 4}, 1, {3, 4}},
        {"a {|a {|a {|}|}", {2, 5}, 1, {3, 4}},
        {"}|a|// {|{|  }|a {|}", {0, 7}, 2, {4, 5}},
        {"x {|a {|}|}|a {|}", {0, 6}, 1, {5, 6}},
    };
    for (const auto& c : cases)
    {
        Load(CrLf(c.text));
        EXPECT_EQ(m_def.CountBlocks("a", &c.range), c.count) << c.text;
        CLineRange found{};
        ASSERT_EQ(m_def.FindBlock("a", &found, &c.range), 1) << c.text;
        EXPECT_EQ(found.first, c.first.first) << c.text;
        EXPECT_EQ(found.last, c.first.last) << c.text;
    }
}

TEST_F(DefFileTest, RangesAreClampedToTheFile)
{
    Load(CrLf("a 1|b 2|c 3"));
    // The file has three lines, so this becomes {0, 3}, which the cursor below reads back.
    CLineRange wide{-5, 1000};
    EXPECT_EQ(m_def.CountKeys("c", &wide), 1);
    m_def.SetKeyRange(&wide);
    CLineRange cursor{};
    m_def.GetKeyCursor(&cursor);
    EXPECT_EQ(cursor.first, 0);
    EXPECT_EQ(cursor.last, 3);
    // A range whose first line lies behind its last holds no lines; the search finds nothing and
    // does not fail in any other way.
    CLineRange empty{2, 1};
    EXPECT_EQ(m_def.FindKey("a", &empty), 0);
    m_def.ResetKeyCursor();
    EXPECT_EQ(m_def.NextKey("a"), 0);
}

TEST_F(DefFileTest, LongNamesAndValuesAreCutAtTheBufferLimit)
{
    const std::string value511(511, 'v');
    // The space and 510 letters make 511 bytes, the longest value kept whole.
    Load("k " + value511.substr(1));
    ASSERT_EQ(m_def.FindKey("k", nullptr), 1);
    EXPECT_EQ(std::string(m_def.GetValue()), " " + value511.substr(1)) << "511 bytes fit whole";

    Load("k " + std::string(5000, 'w') + " tail");
    ASSERT_EQ(m_def.FindKey("k", nullptr), 1);
    EXPECT_EQ(std::string(m_def.GetValue()), " " + std::string(510, 'w'));
    // The cut falls inside the long word, so "tail" is gone and one word is left.
    EXPECT_EQ(m_def.CountWords(), 1);
    char word[8];
    EXPECT_STREQ(m_def.GetWord(0, word), "wwwwwww");

    const std::string longName(700, 'n');
    Load(longName + " 5");
    // The name read from the file is cut to 511 letters, so the full 700 cannot match it, but its
    // first 511 do.
    EXPECT_EQ(m_def.FindKey(longName.c_str(), nullptr), 0) << "names are compared at most 511 bytes long";
    EXPECT_EQ(m_def.FindKey(longName.substr(0, 511).c_str(), nullptr), 1);
}

TEST_F(DefFileTest, EmptyAndBinaryInputLoadsOrFailsSafely)
{
    EXPECT_EQ(m_def.LoadFromMemory("", 0), 0);
    EXPECT_EQ(m_def.GetLineCount(), 0);
    EXPECT_EQ(m_def.FindKey("k", nullptr), 0);

    std::string binary;
    // 7919 is odd, so every run of 256 steps gives each byte value once, line ends, braces, quotes
    // and zero among them.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xff);
    Load(binary);
    CLineRange range{};
    // The results are not checked, since the text has no meaning; the searches just have to come
    // to an end.
    m_def.FindBlock("x", &range, nullptr);
    m_def.CountBlocks("{", nullptr);
    EXPECT_GT(m_def.GetLineCount(), 1);

    // The length is given because the text holds a zero byte, at which a plain string constructor
    // would stop: 4 + 1 + 7 + 2 + 3 = 17. The line after the zero byte must still be found.
    Load(std::string("k 12\0 hidden\r\nj 3", 17));
    ASSERT_EQ(m_def.FindKey("k", nullptr), 1);
    EXPECT_EQ(std::string(m_def.GetValue()), " 12") << "a zero byte ends the line's text";
    EXPECT_EQ(Value("j"), " 3");
}

TEST(DefFileLoadTest, LoadsThroughTheVfsAndFailsQuietlyOnMissingOrEmptyFiles)
{
    namespace fs = std::filesystem;
    fs::path root = support::MakeScratchDir("deffile", support::ScratchOwner::PROCESS);
    fs::create_directories(root / "Show.vfs");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the file system is started.
    std::ofstream(root / "Show.vfs" / "MusicShow.txt", std::ios::binary) << "show {\r\n  pause 3000\r\n}\r\n";
    std::ofstream(root / "Show.vfs" / "empty.txt", std::ios::binary);
    ASSERT_NE(VFS_Init(), 0);
    ASSERT_NE(VFS_AddResourceFile((root / "Show.vfs").c_str(), 1), 0);

    CDefFile def;
    // Asked for in lower case although the file is named MusicShow.txt: names are matched in any
    // case here too.
    ASSERT_EQ(def.Load("musicshow.txt"), 1);
    CLineRange show{};
    ASSERT_EQ(def.FindBlock("show", &show, nullptr), 1);
    ASSERT_EQ(def.FindKey("pause", &show), 1);
    EXPECT_EQ(def.GetInt(0), 3000);

    EXPECT_EQ(def.Load("missing.txt"), 0);
    // The object still held the show from the load before, so this proves that a failed load
    // clears the old text.
    EXPECT_EQ(def.GetLineCount(), 0) << "a failed load leaves the object empty";
    EXPECT_EQ(def.Load("empty.txt"), 0);
    // Shut down before the folder it was given is deleted.
    VFS_Shutdown();
    fs::remove_all(root);
}
