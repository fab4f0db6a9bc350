#include "screens/StillLayer.h"

#include "base/Seams.h"

#include <GLES3/gl3.h>

// The still layer in WebGL 2: a texture in GL's own row order (WebGL has neither the window's
// BGRA layout nor a way to turn the clip space upside down), copied to the canvas by a blit.
StillLayer::~StillLayer() = default;

bool StillLayer::begin(int w, int h)
{
    if (w < 1 || h < 1 || !Seams::offscreenTargets())
        return false;
    if (framebuffer == 0)
        glGenFramebuffers(1, &framebuffer);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    if (colour == 0 || w != width || h != height) {
        if (colour == 0)
            glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        width = w;
        height = h;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    drawing = true;
    flipped = false;
    glGetIntegerv(GL_VIEWPORT, viewport); // the window's, which a layer the right way up keeps
    return true;
}

void StillLayer::end()
{
    drawing = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void StillLayer::show() const
{
    // WebGL clears the canvas once a frame has been shown, and lets a blit that opens the next
    // frame land before that clear: the clear comes first.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
