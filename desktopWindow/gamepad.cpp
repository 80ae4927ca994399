/* The desktop's gamepad on SDL 2 (under sdl12-compat), at the game's
   SDL_Init:

   - SDL 2's game-controller subsystem is started beside its joysticks.
     sdl12-compat (SDL12COMPAT_USE_GAME_CONTROLLERS=1, as the run command
     sets it) opens every pad as a game controller but starts only SDL 2's
     joysticks, and without the game-controller subsystem SDL 2 sends no
     controller events: a pad would be found and never heard.

   - A gamepad for the tests, through the whole of that stack: with
     KLONDIKE_VIRTUAL_GAMEPAD=FIFO set, SDL 2 is given a virtual game
     controller (SDL_JoystickAttachVirtualEx) before sdl12-compat lists the
     joysticks, so the game finds it as it finds a pad plugged in: joystick
     0, in SDL's game-controller numbering. A thread reads the pad's changes
     from the named pipe, one a line (a writer after another),
         button N 0|1      (SDL's game-controller button N released, pressed)
         axis N VALUE      (axis N at VALUE, -32768 to 32767)
     sets them on the pad and has SDL read it at once (SDL_JoystickUpdate),
     as the idle wait has SDL read a real pad whose device has input: the
     events then come as a real pad's do. A player's run never sets it. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include "sdl2Lookup.h"

/* SDL 2's description of a virtual joystick (SDL_joystick.h, version 1). */
struct VirtualJoystickDesc {
    Uint16 version;
    Uint16 type;
    Uint16 naxes;
    Uint16 nbuttons;
    Uint16 nhats;
    Uint16 vendor_id;
    Uint16 product_id;
    Uint16 padding;
    Uint32 button_mask;
    Uint32 axis_mask;
    const char *name;
    void *userdata;
    void (*Update)(void *userdata);
    void (*SetPlayerIndex)(void *userdata, int player_index);
    int (*Rumble)(void *userdata, Uint16 low, Uint16 high);
    int (*RumbleTriggers)(void *userdata, Uint16 left, Uint16 right);
    int (*SetLED)(void *userdata, Uint8 red, Uint8 green, Uint8 blue);
    int (*SendEffect)(void *userdata, const void *data, int size);
};

typedef int (*InitCall)(Uint32 flags);
typedef int (*AttachCall)(const VirtualJoystickDesc *desc);
typedef void *(*JoystickOpenCall)(int index);
typedef int (*SetButtonCall)(void *joystick, int button, Uint8 value);
typedef int (*SetAxisCall)(void *joystick, int axis, Sint16 value);
typedef void (*UpdateCall)(void);
typedef void (*QuitCall)(void);
typedef void (*QuitSubSystemCall)(Uint32 flags);
typedef Uint32 (*WasInitCall)(Uint32 flags);
typedef void (*JoystickCloseCall)(void *joystick);

static const Uint32 SDL2_INIT_JOYSTICK = 0x00000200;
static const Uint32 SDL2_INIT_GAMECONTROLLER = 0x00002000;
static const Uint16 SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1;
/* every button (A to the d-pad's right, 15) and axis (6) of a controller */
static const Uint16 PAD_BUTTONS = 15;
static const Uint16 PAD_AXES = 6;

static void *pad = 0;
static JoystickCloseCall closePad = 0;
/* SDL 2's subsystems started here, stopped again at SDL_Quit */
static Uint32 started = 0;
static SetButtonCall setButton = 0;
static SetAxisCall setAxis = 0;
static UpdateCall update = 0;

static void readWriter(FILE *changes)
{
    char line[64];
    while (fgets(line, sizeof line, changes)) {
        int number = 0;
        int value = 0;
        if (!pad)
            return;
        if (sscanf(line, "button %d %d", &number, &value) == 2)
            setButton(pad, number, (Uint8)(value != 0));
        else if (sscanf(line, "axis %d %d", &number, &value) == 2)
            setAxis(pad, number, (Sint16)(value < -32768 ? -32768 : value > 32767 ? 32767 : value));
        else
            continue;
        update();
    }
}

/* One writer after another: the pipe is opened again after each. */
static void *readChanges(void *path)
{
    FILE *changes;
    while ((changes = fopen((const char *)path, "r")) != 0) {
        readWriter(changes);
        fclose(changes);
    }
    return 0;
}

static void attachPad(const char *path)
{
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!sdl2)
        return;
    InitCall init = callAt<InitCall>(dlsym(sdl2, "SDL_InitSubSystem"));
    AttachCall attach = callAt<AttachCall>(dlsym(sdl2, "SDL_JoystickAttachVirtualEx"));
    JoystickOpenCall open = callAt<JoystickOpenCall>(dlsym(sdl2, "SDL_JoystickOpen"));
    setButton = callAt<SetButtonCall>(dlsym(sdl2, "SDL_JoystickSetVirtualButton"));
    setAxis = callAt<SetAxisCall>(dlsym(sdl2, "SDL_JoystickSetVirtualAxis"));
    update = callAt<UpdateCall>(dlsym(sdl2, "SDL_JoystickUpdate"));
    closePad = callAt<JoystickCloseCall>(dlsym(sdl2, "SDL_JoystickClose"));
    if (!init || !attach || !open || !setButton || !setAxis || !update || !closePad ||
        init(SDL2_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "klondike: SDL 2 cannot attach a virtual gamepad here\n");
        return;
    }
    started |= SDL2_INIT_JOYSTICK;
    VirtualJoystickDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.version = 1;
    desc.type = SDL2_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = PAD_AXES;
    desc.nbuttons = PAD_BUTTONS;
    desc.button_mask = (1u << PAD_BUTTONS) - 1;
    desc.axis_mask = (1u << PAD_AXES) - 1;
    desc.name = "Klondike virtual gamepad";
    const int index = attach(&desc);
    pad = index >= 0 ? open(index) : 0;
    pthread_t reader;
    if (!pad || pthread_create(&reader, 0, readChanges, (void *)path) != 0) {
        fprintf(stderr, "klondike: the virtual gamepad cannot be attached\n");
        return;
    }
    pthread_detach(reader);
}

static void startControllers()
{
    InitCall init = sdl2Call<InitCall>("SDL_InitSubSystem");
    if (init && init(SDL2_INIT_GAMECONTROLLER) == 0)
        started |= SDL2_INIT_GAMECONTROLLER;
}

/* sdl12-compat ends SDL 2 only once none of its subsystems is left: the
   ones started here are stopped after it has closed its controllers, and
   SDL 2 then ended as it would have ended it. */
extern "C" void SDL_Quit(void)
{
    static QuitCall next = 0;
    if (!next)
        next = callAt<QuitCall>(dlsym(RTLD_NEXT, "SDL_Quit"));
    if (pad) {
        closePad(pad);
        pad = 0;
    }
    if (next)
        next();
    QuitSubSystemCall quitSubSystem = sdl2Call<QuitSubSystemCall>("SDL_QuitSubSystem");
    WasInitCall wasInit = sdl2Call<WasInitCall>("SDL_WasInit");
    QuitCall quitSdl2 = sdl2Call<QuitCall>("SDL_Quit");
    if (!started || !quitSubSystem || !wasInit || !quitSdl2)
        return;
    quitSubSystem(started);
    started = 0;
    if (wasInit(0) == 0)
        quitSdl2();
}

extern "C" int SDL_Init(Uint32 flags)
{
    static InitCall next = 0;
    if (!next)
        next = callAt<InitCall>(dlsym(RTLD_NEXT, "SDL_Init"));
    if (!next)
        return -1;
    static int attached = 0;
    const char *path = getenv("KLONDIKE_VIRTUAL_GAMEPAD");
    /* before sdl12-compat lists the joysticks */
    if (!attached && path && *path && (flags & SDL_INIT_JOYSTICK)) {
        attached = 1;
        attachPad(path);
    }
    const int status = next(flags);
    if (status == 0 && (flags & SDL_INIT_JOYSTICK))
        startControllers();
    return status;
}
