#include <GL/gl.h>

#include <vector>

// emscripten's fixed-function emulation has no attribute stack. The game pushes the colour
// buffer's and the scissor's groups only, around a clear of the bars beside the picture: those
// two groups' state that the game changes (the clear colour, the scissor box and switch) is kept
// here.
namespace {

struct Saved {
    GLbitfield mask;
    GLfloat clear[4];
    GLint box[4];
    GLboolean scissor;
};

std::vector<Saved>& stack()
{
    static std::vector<Saved> saved;
    return saved;
}

} // namespace

extern "C" void glPushAttrib(GLbitfield mask)
{
    Saved s{mask, {0, 0, 0, 0}, {0, 0, 0, 0}, GL_FALSE};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
    glGetIntegerv(GL_SCISSOR_BOX, s.box);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    stack().push_back(s);
}

extern "C" void glPopAttrib()
{
    if (stack().empty())
        return;
    const Saved s = stack().back();
    stack().pop_back();
    if (s.mask & GL_COLOR_BUFFER_BIT)
        glClearColor(s.clear[0], s.clear[1], s.clear[2], s.clear[3]);
    if (s.mask & GL_SCISSOR_BIT) {
        glScissor(s.box[0], s.box[1], s.box[2], s.box[3]);
        if (s.scissor)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
}
