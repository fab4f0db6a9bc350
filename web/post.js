// Runs inside the game's module, after emscripten's own set-up and before main.

// The page's script reaches the file system and the environment through these.
Module['orvandelFS'] = FS;
Module['orvandelENV'] = ENV;

// Emscripten's GLUT passes a motion callback the pointer's previous position, so the shape in hand
// would trail the pointer by one event: the same handler, given the position the event brings.
GLUT.onMousemove = function(event) {
  var lastX = Browser.mouseX;
  var lastY = Browser.mouseY;
  Browser.calculateMouseEvent(event);
  if (Browser.mouseX == lastX && Browser.mouseY == lastY)
    return;
  var callback = GLUT.buttons == 0 ? GLUT.passiveMotionFunc : GLUT.motionFunc;
  if (!callback || (GLUT.buttons == 0 && event.target != Module['canvas']))
    return;
  event.preventDefault();
  GLUT.saveModifiers(event);
  getWasmTableEntry(callback)(Browser.mouseX, Browser.mouseY);
};

// The desktop's window hears a release only of a press made in it: a click on the page's own
// buttons or text is not a click in the game.
var glutButtonDown = GLUT.onMouseButtonDown;
var glutButtonUp = GLUT.onMouseButtonUp;
var pressedOnPicture = 0;
GLUT.onMouseButtonDown = function(event) {
  if (event.target == Module['canvas'])
    pressedOnPicture |= 1 << event['button'];
  glutButtonDown(event);
};
GLUT.onMouseButtonUp = function(event) {
  var button = 1 << event['button'];
  if (pressedOnPicture & button) {
    pressedOnPicture &= ~button;
    glutButtonUp(event);
  } else {
    GLUT.buttons &= ~button;
  }
};
