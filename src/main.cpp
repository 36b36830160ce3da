#include "driver/run.hpp"

int main(int argc, char** argv) { return RunQuiloMain(argc, argv); }
