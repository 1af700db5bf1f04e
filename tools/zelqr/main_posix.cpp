// The arguments arrive as the terminal typed them, UTF-8 in a UTF-8 locale.
#include "zelqr_main.h"

int main(int argc, char** argv) { return zel::cli::ZelqrMain(argc, argv); }
