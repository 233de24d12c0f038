// plod: walk an elephant-like animal along the ground, one leg at a time.
#include "run.h"

int main() {
    static plod::Game game;
    plod::runGame(game);
}
