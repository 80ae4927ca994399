// The numbers the page's files share with the game, read out of the files
// and held to the headers: each data-button of page/index.html is the
// console's button its id names (input.h), and page/webGame.js's commands
// and its New deal button are session.h's and input.h's. A number changed
// on one side alone fails here, in every build that has the page's tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "input.h"
#include "rules.h"
#include "session.h"

namespace {

std::string pageFile(const char *name)
{
    std::ifstream in(std::string(KLONDIKE_SOURCE_DIR) + "/page/" + name);
    EXPECT_TRUE(in.good()) << name;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every tag of the page with a data-button: its id and its number.
std::map<std::string, int> pageButtons(const std::string &html)
{
    std::map<std::string, int> found;
    const std::regex tag("<[^>]*\\bdata-button=\"([^\"]*)\"[^>]*>");
    const std::regex id("\\bid=\"([^\"]*)\"");
    for (std::sregex_iterator at(html.begin(), html.end(), tag), end; at != end; ++at) {
        const std::string whole = (*at)[0];
        std::smatch named;
        EXPECT_TRUE(std::regex_search(whole, named, id)) << "a button with no id: " << whole;
        EXPECT_TRUE(std::regex_match((*at)[1].str(), std::regex("[0-9]+"))) << whole;
        found[named[1]] = std::stoi((*at)[1]);
    }
    return found;
}

// The script's object literal NAME = { key: number, ... }.
std::map<std::string, int> scriptTable(const std::string &script, const std::string &name)
{
    std::smatch literal;
    EXPECT_TRUE(std::regex_search(script, literal, std::regex("\\b" + name + " = \\{([^}]*)\\}"))) << name;
    std::map<std::string, int> table;
    const std::string body = literal[1];
    const std::regex entry("([A-Za-z_]+): *([0-9]+)");
    for (std::sregex_iterator at(body.begin(), body.end(), entry), end; at != end; ++at)
        table[(*at)[1]] = std::stoi((*at)[2]);
    return table;
}

// The script's NAME = number.
int scriptNumber(const std::string &script, const std::string &name)
{
    std::smatch number;
    EXPECT_TRUE(std::regex_search(script, number, std::regex("\\b" + name + " = ([0-9]+);"))) << name;
    return number.empty() ? -1 : std::stoi(number[1]);
}

TEST(PageNumbers, eachButtonOfThePageIsTheConsolesButtonItNames)
{
    const std::map<std::string, int> expected = {
        {"new-deal", BUTTON_SELECT},
        {"peek", BUTTON_A},
        {"volume-down", BUTTON_VOL_DOWN},
        {"volume-up", BUTTON_VOL_UP},
    };
    EXPECT_EQ(expected, pageButtons(pageFile("index.html")));
}

TEST(PageNumbers, thePagesCommandsAreTheSessionsAndItsNewDealIsSelect)
{
    const std::string script = pageFile("webGame.js");
    const std::map<std::string, int> expected = {
        {"undo", COMMAND_UNDO},
        {"redo", COMMAND_REDO},
        {"restart", COMMAND_RESTART},
        {"deal", COMMAND_DEAL},
        {"statistics", COMMAND_STATISTICS},
    };
    EXPECT_EQ(expected, scriptTable(script, "COMMAND"));
    EXPECT_EQ(BUTTON_SELECT, scriptNumber(script, "NEW_DEAL_BUTTON"));
}

// The solver's help on the page: its commands, the buttons of its finish,
// the records' sizes it copies for the worker, and the commands of the
// page's solver buttons (data-solver).
TEST(PageNumbers, theSolversCommandsButtonsAndRecordsAreTheGames)
{
    const std::string script = pageFile("solverClient.js");
    const std::map<std::string, int> commands = {
        {"hint", COMMAND_HINT},
        {"finish", COMMAND_FINISH},
        {"undoSteps", COMMAND_UNDO_STEPS},
        {"winnability", COMMAND_WINNABILITY},
    };
    EXPECT_EQ(commands, scriptTable(script, "COMMAND"));
    EXPECT_EQ((std::map<std::string, int>{{"L", BUTTON_L}, {"R", BUTTON_R}, {"Y", BUTTON_Y}}),
              scriptTable(script, "BUTTON"));
    EXPECT_EQ((int)sizeof(Table), scriptNumber(script, "TABLE_BYTES"));
    EXPECT_EQ((int)sizeof(Cursor), scriptNumber(script, "CURSOR_BYTES"));
    const std::string html = pageFile("index.html");
    std::map<std::string, std::string> solverButtons;
    const std::regex tag("<button[^>]*\\bid=\"([^\"]*)\"[^>]*\\bdata-solver=\"([^\"]*)\"");
    for (std::sregex_iterator at(html.begin(), html.end(), tag), end; at != end; ++at)
        solverButtons[(*at)[1]] = (*at)[2];
    const std::map<std::string, std::string> expected = {
        {"hint", std::to_string(COMMAND_HINT)},
        {"finish", std::to_string(COMMAND_FINISH)},
        {"can-win", std::to_string(COMMAND_WINNABILITY)},
        {"undo-back", "undo-back"},
        {"winnable-deals", "winnable"},
        {"auto-finish", "auto-finish"},
    };
    EXPECT_EQ(expected, solverButtons);
}

// The reading itself, on text of its own: a drift it must see.
TEST(PageNumbers, theReadingSeesANumberMovedAndAButtonAdded)
{
    const std::string html = "<button id=\"a\" data-button=\"9\">A</button>\n"
                             "<button type=\"button\" data-button=\"12\" id=\"b\" tabindex=\"-1\">B</button>";
    EXPECT_EQ((std::map<std::string, int>{{"a", 9}, {"b", 12}}), pageButtons(html));
    EXPECT_EQ((std::map<std::string, int>{{"undo", 1}, {"deal", 40}}),
              scriptTable("var COMMAND = { undo: 1, deal: 40 };", "COMMAND"));
    EXPECT_EQ(8, scriptNumber("  var NEW_DEAL_BUTTON = 8;", "NEW_DEAL_BUTTON"));
}

} // namespace
