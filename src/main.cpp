/*
 * Passes the command line on; the result becomes the exit status.
 */
#include "driver/commands.hpp"

int main(int argc, char** argv) { return quilo::RunQuiloMain(argc, argv); }
