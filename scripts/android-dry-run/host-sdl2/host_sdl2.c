/* Empty: the code of this SDL2 is the desktop's libSDL2, which the target links. */
typedef int glimmer_host_sdl2;
