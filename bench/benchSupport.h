// Shared set-up of the benchmarks and the instruction-count probe: the game
// started under the dummy drivers with a fixed deal, its diagnostic lines
// sent to /dev/null, and a few table states to time a pass in.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <cstdio>

extern "C" {
// SDL_Delay is wrapped: the 50 ms pause of a pass with a step is counted but
// costs nothing, so a pass is timed without it.
extern unsigned long delayCount;
}

// Sends the game's printf lines (fd 1) to /dev/null and returns a stream on
// the original standard output for the reports. Call once, first.
FILE *silenceGameOutput();

// SDL set up once (dummy video and audio), then a new game dealt from a
// fixed seed, drawn and presented, nothing held.
void startBenchGame(uint32_t seed = 12345);

// Table states to measure a pass in. Each leaves the cursor where the next
// pass will act and nothing queued.
void holdStep(int button);         // a direction held: the pass moves the cursor
void releaseAll();                 // every button released, step cleared
bool liftSomeRun();                // a run lifted (the cursor's column, else any)
void holdPeek();                   // A held with no hand carried

// One pass of the main loop with events already handled: what the loop does
// while a step or A is held.
void onePass();

// The two floors of a pass: the restore of the whole table from backBuffer
// onto screen, and a memcpy of the same number of bytes.
void blitFloor();
void memcpyFloor();

// The 52 cards in four columns, one suit each from the king down to the ace
// on top, the deck empty, drawn and saved: autoPlay then sends every card
// up, each with its slide.
void layOutFinishableGame();

// Frees what initSystem made and shuts SDL down, so that the next
// startUpToFirstFrame starts from nothing.
void shutDownForRestart();
// initSystem, then startNewGame: start-up to the first presented frame.
void startUpToFirstFrame();
