#include "fit/dialogue.h"

int main() { korvat::RunDialogue(); }
