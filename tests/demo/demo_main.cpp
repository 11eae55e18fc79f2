/*
 * Supplies the WinMain entry point, which hands over to demo::DemoMain.
 */
#include "layer_demo.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    return demo::DemoMain(instance, previous, commandLine, showCommand);
}
