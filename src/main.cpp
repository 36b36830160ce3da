/*
 * Hands the command line to RunQuiloMain and exits with its result.
 */
#include "driver/run.hpp"

int main(int argc, char** argv) { return quilo::RunQuiloMain(argc, argv); }
