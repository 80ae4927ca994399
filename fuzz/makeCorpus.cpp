// Writes the fuzz target's seed corpus: real games, played through the same
// driver by a simple player that looks at the table after every step, once
// with the buttons and once with the mouse (clicks and right-clicks). It
// sends cards up to the foundations, moves runs that uncover a covered card,
// plays the waste card onto the columns and otherwise turns the deck, until
// the game is won or nothing moves for a whole round of the deck.
//
// Usage: klondike_fuzz_corpus DIR [GAMES]
//        (writes DIR/game-NN.bin and DIR/pointer-game-NN.bin)
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzzInput.h"
#include "input.h"
#include "rules.h"
#include "testSupport.h"

namespace {

// The action bytes of the driver: 0..18 press a button, 19..37 release it,
// 76 a loop pass; 147 and 148 a mouse button down and up, followed by the
// place (x as 340/256 of a byte, y as 260/256), the button (under 160 the
// left one, up to 207 the right one) and, for the left one going down, the
// time since the last press in 4 ms.
const uint8_t PASS = 76;
const uint8_t MOUSE_DOWN = 147, MOUSE_UP = 148;
const uint8_t LEFT = 0, RIGHT = 160;
uint8_t down(int button) { return (uint8_t)button; }
uint8_t up(int button) { return (uint8_t)(19 + button); }
uint8_t xByte(int x) { return (uint8_t)((x * 256 + 170) / 340); }
uint8_t yByte(int y) { return (uint8_t)((y * 256 + 130) / 260); }

// Points of the table where the pointer plays: the middle of the stock, the
// waste, a column's last card (or empty place) and the strip of a covered
// card.
const int STOCK[2] = {22, 27}, WASTE[2] = {64, 27}, EMPTY_TABLE[2] = {110, 27};
int columnX(int c) { return 46 * c + 22; }
int cardY(int c, int r)
{
    const int last = table.columnCount[c] - 1;
    return r >= last ? 11 * (last > 0 ? last : 0) + 81 : 11 * r + 62;
}

class Player {
public:
    explicit Player(bool pointer) : byPointer(pointer) {}

    std::vector<uint8_t> bytes;
    std::string fault;
    // plays with the mouse instead of the buttons
    bool byPointer;

    void send(std::vector<uint8_t> actions)
    {
        if (!fault.empty())
            return;
        bytes.insert(bytes.end(), actions.begin(), actions.end());
        InputBytes in(actions.data(), actions.size());
        MashResult r = mash(in, MashOptions());
        if (!r.fault.empty())
            fault = r.fault + " after " + r.lastAction;
    }

    void tap(int button) { send({down(button), up(button)}); }

    // A second after the press before: never a double click.
    void click(int x, int y)
    {
        send({MOUSE_DOWN, xByte(x), yByte(y), LEFT, 250, MOUSE_UP, xByte(x), yByte(y), LEFT});
    }
    void rightClick(int x, int y)
    {
        send({MOUSE_DOWN, xByte(x), yByte(y), RIGHT, MOUSE_UP, xByte(x), yByte(y), RIGHT});
    }
    void putBack()
    {
        if (!table.holding)
            return;
        if (byPointer)
            click(EMPTY_TABLE[0], EMPTY_TABLE[1]);
        else
            tap(BUTTON_X);
    }

    // Holds a direction for passes until `done` or a few passes.
    template <typename Done>
    void hold(int button, Done done)
    {
        send({down(button)});
        for (int i = 0; i < 20 && !done() && fault.empty(); ++i)
            send({PASS});
        send({up(button)});
    }

    void toColumns()
    {
        if (cursor.moveArea == AREA_FOUNDATIONS && !table.holding)
            hold(BUTTON_DOWN, [] { return cursor.moveArea == AREA_COLUMNS; });
    }

    void toColumn(int c)
    {
        toColumns();
        hold(BUTTON_RIGHT, [c] { return cursor.cursorColumn == c; });
    }

    void toRow(int r)
    {
        if (cursor.cursorRow > r)
            hold(BUTTON_UP, [r] { return cursor.cursorRow <= r; });
        if (cursor.cursorRow < r)
            hold(BUTTON_DOWN, [r] { return cursor.cursorRow >= r; });
    }

    static bool fitsFoundation(Card card)
    {
        for (int f = 0; f < 4; ++f) {
            const int n = table.foundationCount[f];
            if (n == 0 ? card.num == 0
                       : table.foundations[f][n - 1].kind == card.kind &&
                             table.foundations[f][n - 1].num + 1 == card.num)
                return true;
        }
        return false;
    }

    static bool fitsColumn(Card card, int t)
    {
        const int n = table.columnCount[t];
        if (n == 0)
            return card.num == 12;
        const Card top = table.columns[t][n - 1];
        return top.num <= 12 && top.num == card.num + 1 && top.kind / 3 != card.kind / 3;
    }

    static int firstFaceUp(int c)
    {
        int r = table.columnCount[c] - 1;
        while (r > 0 && table.columns[c][r - 1].num <= 12)
            --r;
        return r;
    }

    bool sendUp()
    {
        for (int c = 0; c < 7; ++c) {
            const int n = table.columnCount[c];
            if (n > 0 && fitsFoundation(table.columns[c][n - 1])) {
                if (byPointer) {
                    rightClick(columnX(c), cardY(c, n - 1));
                } else {
                    toColumn(c);
                    tap(BUTTON_R);
                }
                return true;
            }
        }
        if (table.isDeck && fitsFoundation(table.deck[table.deckPos])) {
            if (byPointer) {
                rightClick(WASTE[0], WASTE[1]);
            } else {
                toColumns();
                tap(BUTTON_Y);
                tap(BUTTON_R);
            }
            return true;
        }
        return false;
    }

    bool moveRun()
    {
        for (int c = 0; c < 7; ++c) {
            if (table.columnCount[c] == 0)
                continue;
            const int r = firstFaceUp(c);
            // only a move that uncovers a card, or frees a column for a king
            if (r == 0 && table.columns[c][0].num == 12)
                continue;
            for (int t = 0; t < 7; ++t) {
                if (t == c || !fitsColumn(table.columns[c][r], t) ||
                    table.columnCount[t] + table.columnCount[c] - r > 15)
                    continue;
                if (table.columnCount[t] == 0 && r == 0)
                    continue;
                if (byPointer) {
                    click(columnX(c), cardY(c, r));
                    if (!table.holding)
                        return false;
                    click(columnX(t), cardY(t, table.columnCount[t]));
                } else {
                    toColumn(c);
                    toRow(r);
                    tap(BUTTON_B);
                    if (!table.holding)
                        return false;
                    hold(BUTTON_RIGHT, [t] { return cursor.cursorColumn == t; });
                    tap(BUTTON_B);
                }
                putBack();
                return true;
            }
        }
        return false;
    }

    bool playWaste()
    {
        if (!table.isDeck)
            return false;
        for (int t = 0; t < 7; ++t) {
            if (!fitsColumn(table.deck[table.deckPos], t))
                continue;
            if (byPointer) {
                click(WASTE[0], WASTE[1]);
                click(columnX(t), cardY(t, table.columnCount[t]));
            } else {
                toColumns();
                tap(BUTTON_Y);
                hold(BUTTON_RIGHT, [t] { return cursor.cursorColumn == t; });
                tap(BUTTON_B);
            }
            putBack();
            return true;
        }
        return false;
    }

    static int onFoundations()
    {
        return table.foundationCount[0] + table.foundationCount[1] + table.foundationCount[2] +
               table.foundationCount[3];
    }

    int cardsUp = 0;

    void play()
    {
        int idleTurns = 0;
        for (int step = 0; step < 600 && fault.empty() && onFoundations() < 52; ++step) {
            if (sendUp() || moveRun() || playWaste()) {
                idleTurns = 0;
                continue;
            }
            if (table.deckCount == 0 || ++idleTurns > table.deckCount + 1)
                break;
            if (byPointer)
                click(STOCK[0], STOCK[1]);
            else
                tap(BUTTON_L);
        }
        cardsUp = onFoundations();
        // a peek, the volume, and the quit at the end
        toColumn(3);
        send({down(BUTTON_A), PASS, PASS, up(BUTTON_A), down(BUTTON_VOL_DOWN), up(BUTTON_VOL_DOWN)});
        send({down(BUTTON_START), 0, up(BUTTON_START)});
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [GAMES]\n", argv[0]);
        return 2;
    }
    // as many again played with the mouse
    const int games = argc > 2 ? std::atoi(argv[2]) : 8;
    std::fflush(stdout);
    const int keep = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    FILE *report = fdopen(keep, "w");
    if (!startSystem())
        return 1;
    int failures = 0;
    for (int g = 0; g < 2 * games; ++g) {
        const uint32_t seed = 1000u + 7919u * (uint32_t)(g % games);
        std::vector<uint8_t> header = {(uint8_t)seed, (uint8_t)(seed >> 8), (uint8_t)(seed >> 16),
                                       (uint8_t)(seed >> 24), 0};
        const uint8_t *h = header.data();
        size_t hs = header.size();
        startFromHeader(h, hs);
        Player player(g >= games);
        player.play();
        const int up = player.cardsUp;
        char path[4096];
        if (g < games)
            std::snprintf(path, sizeof path, "%s/game-%02d.bin", argv[1], g);
        else
            std::snprintf(path, sizeof path, "%s/pointer-game-%02d.bin", argv[1], g - games);
        FILE *f = std::fopen(path, "wb");
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", path);
            return 1;
        }
        std::fwrite(header.data(), 1, header.size(), f);
        std::fwrite(player.bytes.data(), 1, player.bytes.size(), f);
        std::fclose(f);
        std::fprintf(report, "%s: %zu bytes, %d cards up%s%s\n", path,
                     header.size() + player.bytes.size(), up, player.fault.empty() ? "" : ", FAULT: ",
                     player.fault.c_str());
        failures += !player.fault.empty();
    }
    std::fclose(report);
    return failures ? 1 : 0;
}
