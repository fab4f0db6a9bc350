#include "screens/StillLayer.h"

#include "base/Seams.h"

#include <GL/gl.h>
#include <GL/glext.h>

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
        // The window's own layout, so that the copy to it is a plain copy.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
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
    return true;
}

void StillLayer::end()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void StillLayer::show() const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
