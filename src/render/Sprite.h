#pragma once

#include "math/Vec3.h"
#include "render/Texture.h"

#include <cstdint>

// A unit quad drawn with a texture, a colour and its own translation, rotation and scale, in
// world units. The base of every visible object. Owners delete derived objects through their own
// class; the destructor is virtual all the same, so a delete through the base is never wrong.
class Sprite {
public:
    // Builds the shared unit quad first if it is still missing and a GL context is current;
    // without one it makes no GL call and holds no quad.
    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = default;
    // Copies every field, texture and display list included. Assigning a Sprite built after the
    // window exists repairs one built before it (which holds no unit quad).
    Sprite& operator=(const Sprite&) = default;

    // Hidden, or holding no unit quad: nothing is drawn and no GL call is made.
    virtual void draw();

    // Axis-aligned hit test in world units, edges included. Ignores rotation, offset, hidden and z.
    bool contains(const Vec3& point) const;

    // Takes the cached texture of the path; returns its GL name (Texture::none if the load failed).
    int setTexture(const char* path);

    // The property accessors the animations drive.
    void setAlpha(float value) { color[3] = value; }
    void setRotation(float value) { rotation = value; }
    void setScale(float value) { scale = Vec3{value, value, value}; }
    float getRotation() { return rotation; }

    Vec3 position;          // world units
    Vec3 offset;            // world units, applied after the rotation (turns about another point)
    Vec3 scale{1, 1, 1};    // size of the quad in world units
    float rotation = 0;     // degrees counter-clockwise about +z
    float color[4] = {1, 1, 1, 1};
    bool blend = true; // blend with what lies beneath; an opaque picture at full opacity never needs to
    bool hidden = false;
    float texOffset[2] = {0, 0};
    float texScale[2] = {1, 1};
    bool useTexMatrix = false;
    Texture* texture = nullptr; // from the TextureCache; not owned, never deleted here
    int displayList = 0;        // the shared unit quad; 0 when built without a GL context

    // Shared drawing state. The unit quad's list name (0 until it could be built); the texture name
    // last bound by draw (Texture::none: texturing off); the blend switch last set by draw.
    static int unitQuadList;
    static uint32_t boundTexture;
    static bool blendApplied;
    // Set by anyone who binds a texture behind draw's back (the cache's loads): the next draw
    // re-applies its texture whatever it remembers.
    static bool bindingStale;

    // Pointers to the accessors above, for BlendInterval<Sprite, float>.
    using Setter = void (Sprite::*)(float);
    using Getter = float (Sprite::*)();
};
