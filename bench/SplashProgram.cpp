// The least a program can do to show the splash: open the game's window, decode the picture with
// DevIL, draw it once as the game does (800 x 800 world units, centred) and wait. Run it in data/.
#define ILUT_USE_OPENGL
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <GL/freeglut.h>

#include "puzzle/PlayLayout.h"

namespace {

GLuint picture = 0;

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-400, -400);
    glTexCoord2f(1, 1);
    glVertex2f(400, -400);
    glTexCoord2f(1, 0);
    glVertex2f(400, 400);
    glTexCoord2f(0, 0);
    glVertex2f(-400, 400);
    glEnd();
    glutSwapBuffers();
}

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(playLayout::worldWidth, playLayout::worldHeight);
    glutCreateWindow("Orvandel");

    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    if (ilLoad(IL_JPG, "./img/splash.jpg")) {
        // Top row first, as the game keeps its pictures.
        if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT)
            iluFlipImage();
        ilRegisterOrigin(IL_ORIGIN_LOWER_LEFT);
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        ilutGLTexImage(0);
        glEnable(GL_TEXTURE_2D);
    }
    ilDeleteImages(1, &image);

    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double halfWidth = playLayout::worldWidth / 2.0;
    const double halfHeight = playLayout::worldHeight / 2.0;
    glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
