#include "run.h"

#include "display_settings.h"
#include "draw.h"
#include "embedded_artwork.h"
#include "fall.h"
#include "fallen.h"
#include "platform.h"
#include "upright.h"

namespace plod {

void startUp(Game& game) {
    registerEmbeddedFile("OldBody.png", kOldBodyPng, kOldBodyPngSize);
    registerEmbeddedFile("gray.png", kGrayPng, kGrayPngSize);
    initPlatform();
    openDisplay(kDisplayWidth, kDisplayHeight, kDisplayDepth, kDisplayRefreshRate);
    setClearColour(255, 255, 255);
    setCentreHandlesOnLoad(true);
    game.bodySprite = loadSprite("OldBody.png");
    game.legSprite = loadSprite("gray.png");
    game.frameTimer = startTickTimer(kFrameTimerRate);
    game.posture = Posture::Upright;
}

namespace {

// Escape is queried before the tick count in every round: that query is what takes in the
// timer's ticks while the game waits.
void waitForFrameTimer(Game& game) {
    for (;;) {
        if (keyPresses(VirtualKey::Escape) != 0) quitProgram();
        if (tickCount(game.frameTimer) != 0) return;
    }
}

}  // namespace

void finishFrame(Game& game) {
    waitForFrameTimer(game);
    game.frameNumber += 1;
    // There is always a frame timer: the old one is stopped, and the new one starts before the
    // old one is released, so for that moment there are two.
    stopTickTimer(game.frameTimer);
    TickTimer* next = startTickTimer(kFrameTimerRate);
    releaseTickTimer(game.frameTimer);
    game.frameTimer = next;
    presentFrame();
}

// The drawing is split by the logic: the scene shows the state the logic leaves, and the white
// that the ground line leaves in force holds through the logic up to the sprites.
void runFrame(Game& game) {
    clearFrame();
    drawGroundLine();
    runFrameLogic(game);
    drawScene(game);
    finishFrame(game);
}

void runFrameLogic(Game& game) {
    // Read once: a press that this frame's logic does not use is lost.
    game.pressesF = keyPresses(VirtualKey::F);
    game.pressesD = keyPresses(VirtualKey::D);

    if (game.posture == Posture::Upright)
        runUprightFrame(game);
    else if (game.posture == Posture::Fallen)
        runFallenFrame(game);

    // Either order of the floor and the fall test gives the same fall: no overreach is below 0,
    // so a leg below 31 is neither off the ground nor raised. The drawing sees floored heights.
    applyHeightFloor(game);
    testForFall(game);
}

void runGame(Game& game) {
    startUp(game);
    for (;;) runFrame(game);
}

}  // namespace plod
