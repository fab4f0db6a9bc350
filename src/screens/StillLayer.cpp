#include "screens/StillLayer.h"

#include "base/Seams.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace {

// A window keeps its top row first and a texture its bottom row: a copy between the two is a
// flip, which Mesa draws as a textured pass. Kept the window's way up, the copy is a plain copy.
bool canDrawUpsideDown()
{
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 4 || (major == 4 && minor >= 5))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_clip_control");
}

} // namespace

StillLayer::~StillLayer() = default;

bool StillLayer::begin(int w, int h)
{
    if (w < 1 || h < 1 || !Seams::offscreenTargets())
        return false;
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        flipped = canDrawUpsideDown();
    }
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    if (colour == 0 || w != width || h != height) {
        if (colour == 0)
            glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // The window's own layout (blue, green, red, then alpha), so that the copy to it is a
        // plain copy: an unsized format lets Mesa take the layout of the pixels offered.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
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
    if (flipped) {
        // Every pixel lands on the row mirrored about the middle; show flips it back.
        glGetIntegerv(GL_VIEWPORT, viewport);
        glViewport(viewport[0], height - viewport[1] - viewport[3], viewport[2], viewport[3]);
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
    return true;
}

void StillLayer::end()
{
    if (drawing && flipped) {
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    drawing = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void StillLayer::show() const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (flipped)
        glBlitFramebuffer(0, height, width, 0, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
