// The resource compiler refuses broken scripts with the line at fault, instead of building an
// executable with missing or wrong resources.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the real compiler as a child process in a temporary directory that each test gets for
// itself. Within one test the directory persists, so headers written beforehand are found, while
// the script and the messages are replaced on each Compile.
class Rescomp : public ::testing::Test {
protected:
    // Compiles `script`; returns the exit status and leaves the diagnostics in `messages`.
    int Compile(const std::string& script, const std::string& settings = "")
    {
        // The unnamed stream is closed at the end of this statement, so the script is completely
        // on disk before the compiler starts. Binary mode keeps its bytes as given.
        std::ofstream(dir + "/test.res.txt", std::ios::binary) << script;
        // The shell splits this line, so settings may hold several arguments. Only stderr is
        // captured in the messages file.
        const std::string command = std::string(RESCOMP_PATH) + " " + dir + "/test.res.txt -o " + dir +
                                    "/out.rsrc " + settings + " 2>" + dir + "/messages";
        const int status = std::system(command.c_str());
        std::ifstream in(dir + "/messages");
        std::stringstream text;
        text << in.rdbuf();
        messages = text.str();
        // A compiler ended by a signal gives -1, so a crash cannot pass for the exit status 1 that
        // the tests expect of a refused script.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Must stay declared before dir, which is initialised from it.
    TempDir temp;
    const std::string dir = temp.path();
    std::string messages;
};

}  // namespace

TEST_F(Rescomp, BrokenScriptsNameTheLine)
{
    const struct {
        const char* script;
        const char* message;
    } table[] = {
        {"STRINGTABLE\n  1 \"${NO_SUCH_SETTING}\"\nEND\n", "test.res.txt:2: unknown build setting ${NO_SUCH_SETTING}"},
        {"MENU 151\n  POPUP \"x\"\n    MENUITEM 1 \"a\"\n  END\n", "test.res.txt:1: block has no END"},
        {"STRINGTABLE\n  1 \"a\"\n  1 \"b\"\nEND\n", "test.res.txt:3: string 1 is defined twice"},
        {"STRINGTABLE\n  1 \"\xff\"\nEND\n", "test.res.txt:2: text is not valid UTF-8"},
        {"DIALOG 5 0 0 10 10\n  STYLE WS_NOPE\nEND\n", "test.res.txt:2: unknown flag WS_NOPE"},
        {"DATA PNG 7 \"missing.png\"\n", "test.res.txt:1: cannot read"},
        {"DATA PNG 7 \"test.res.txt\"\nDATA png 7 \"test.res.txt\"\n", "test.res.txt:2: resource defined twice"},
        {"ICON 1 \"test.res.txt\"\n", "test.res.txt:1: not an icon file"},
        {"VERSIONINFO\n  FILEVERSION 1.2.3.4.5\nEND\n", "test.res.txt:2: a version is up to four numbers"},
        {"FROB 1\n", "test.res.txt:1: unknown statement FROB"},
        {"SYMBOLS \"ids.h\"\nMENU IDR_NOT_THERE\nEND\n", "test.res.txt:2: not a number: IDR_NOT_THERE"},
        {"SYMBOLS \"twice.h\"\n", "test.res.txt:1: twice.h:3: IDR_MENU is defined twice"},
        {"SYMBOLS \"bad.h\"\n", "test.res.txt:1: bad.h:1: a symbol is \"#define NAME number\""},
    };
    // The headers lie beside the script, where SYMBOLS finds them by bare name. This one is valid,
    // so its row fails only for the name it lacks.
    std::ofstream(dir + "/ids.h") << "#pragma once\n#define IDR_MENU 151 // the tray menu\n";
    std::ofstream(dir + "/twice.h") << "#define IDR_MENU 151\n\n#define IDR_MENU 152\n";
    std::ofstream(dir + "/bad.h") << "#define IDR_MENU (150 + 1)\n";
    for (const auto& row : table) {
        EXPECT_EQ(Compile(row.script), 1) << row.script;
        EXPECT_NE(messages.find(row.message), std::string::npos) << messages;
        // All rows share the directory, so an output left by one row would fail the later ones as
        // well.
        EXPECT_FALSE(std::filesystem::exists(dir + "/out.rsrc")) << row.script;
    }
}

// The expected bytes are given with an explicit length of 12 because they contain zeros. The
// literal is split before each digit, since \0 followed directly by 2 would be read as one octal
// escape.
TEST_F(Rescomp, BuildSettingsAreSubstituted)
{
    EXPECT_EQ(Compile("STRINGTABLE\n  1 \"${HOST}/x\"\nEND\n", "-D HOST=http://127.0.0.1:1"), 0) << messages;
    std::ifstream in(dir + "/out.rsrc", std::ios::binary);
    std::string blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text is stored as UTF-32LE: look for "127" in that form.
    EXPECT_NE(blob.find(std::string("1\0\0\0" "2\0\0\0" "7\0\0\0", 12)), std::string::npos);
}

TEST_F(Rescomp, NamedIdsComeFromTheSymbolsHeader)
{
    std::ofstream(dir + "/ids.h") << "// ids\n#pragma once\n#define IDR_MENU 151 // the menu\n#define ID_EXIT 0x7FE9\n";
    // The same menu, once with numbers and once with the header's names, compiles to the same blob.
    ASSERT_EQ(Compile("MENU 151\n  POPUP \"p\"\n    MENUITEM 32745 \"退出\"\n  END\nEND\n"), 0) << messages;
    std::ifstream numbered(dir + "/out.rsrc", std::ios::binary);
    // Read into memory now, because the next Compile writes to the same output file.
    const std::string byNumber((std::istreambuf_iterator<char>(numbered)), std::istreambuf_iterator<char>());
    ASSERT_EQ(Compile("SYMBOLS \"ids.h\"\nMENU IDR_MENU\n  POPUP \"p\"\n    MENUITEM ID_EXIT \"退出\"\n  END\nEND\n"), 0)
        << messages;
    std::ifstream named(dir + "/out.rsrc", std::ios::binary);
    const std::string byName((std::istreambuf_iterator<char>(named)), std::istreambuf_iterator<char>());
    // Without this check, two outputs that could not be read would compare equal as empty strings.
    EXPECT_FALSE(byNumber.empty());
    EXPECT_EQ(byName, byNumber);
}
