// A fixture for the files kept in the state folder: a folder of the test's
// own as XDG_STATE_HOME (removed before and after), no deal asked for, the
// random deal fixed and the clock faked.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dispatchFixture.h"
#include "testSupport.h"

class StateFolderTest : public DispatchTest {
protected:
    std::filesystem::path state;
    std::filesystem::path file; // the one the test is about, in state/klondike

    // folder: the state folder's name under the temporary one (the process
    // id added); name: the file's
    StateFolderTest(const char *folder, const char *name) : folder(folder), name(name) {}

    void SetUp() override
    {
        DispatchTest::SetUp();
        state = std::filesystem::temp_directory_path() / (folder + std::to_string(getpid()));
        std::filesystem::remove_all(state);
        file = state / "klondike" / name;
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        unsetenv("KLONDIKE_DEAL");
        setenv("KLONDIKE_RANDOM_DEAL", "1234", 1);
        fakeClock = true;
        fakeTicks = 5000000;
    }
    void TearDown() override
    {
        fakeClock = false;
        unsetenv("XDG_STATE_HOME");
        unsetenv("KLONDIKE_DEAL");
        unsetenv("KLONDIKE_RANDOM_DEAL");
        std::filesystem::remove_all(state);
        DispatchTest::TearDown();
    }

    // Every card up but the last, which R sends up: a win at the next step.
    static void layAllButTheLastCardUp()
    {
        Layout won;
        for (int f = 0; f < 4; ++f)
            for (const char *rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "T", "J", "Q", "K"})
                if (f < 3 || rank[0] != 'K')
                    won.foundations[f].push_back(std::string(rank) + "HDSC"[f]);
        won.columns[0] = {"KC"};
        won.fillColumns = {};
        printedBy([&] { layTable(won); });
    }

private:
    std::string folder;
    std::string name;
};
