/*
 * Hands the process's arguments to penstroke_main and returns its status.
 */
#include "run/driver.h"

int main(int argc, char** argv) { return penstroke::penstroke_main(argc, argv); }
