// The built game as a child process of a test. In a cross build (the
// console's) the test programs run under an ARM emulator, and a game they
// start must run under it too: the emulator hands execve to the build
// machine's kernel, which runs no ARM program here. Programs that are not
// ARM (the test's own launcher script) run natively all the same.
#pragma once

#include <string>
#include <vector>

// Whether this build's programs run under an emulator (KLONDIKE_GAME_EMULATOR
// is its path, or empty).
inline bool runsUnderEmulator() { return KLONDIKE_GAME_EMULATOR[0] != '\0'; }

// The command line that runs `program`; `emulatorOptions` go to the
// emulator, and are dropped where there is none.
inline std::vector<std::string> gameCommand(const std::string &program,
                                            const std::vector<std::string> &emulatorOptions = {})
{
    std::vector<std::string> command;
    if (runsUnderEmulator()) {
        command.push_back(KLONDIKE_GAME_EMULATOR);
        command.insert(command.end(), emulatorOptions.begin(), emulatorOptions.end());
    }
    command.push_back(program);
    return command;
}

// The strings of a command as an argv array (pointing into `command`).
inline std::vector<char *> argvOf(std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (std::string &word : command)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return argv;
}
