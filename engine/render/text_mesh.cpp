/*
 * Binds the text's authored fields and keeps the component in the active set while it is enabled.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/binder.h"

namespace engine {

void TextMesh::Fields(Binder& b) {
    b("text", _text);
    b("size", _size);
    b("color", _color);
    b("alignment", _alignment);
    b("billboard", _billboard);
    // A bad size is only reported here; SetSize instead ignores it and keeps the old one.
    if (b.Reading() && !(_size > 0.0f)) b.Problem("size", "must be greater than 0");
}

void TextMesh::SetSize(float size) {
    if (size > 0.0f) _size = size;
}

void TextMesh::OnEnable() { ActiveSet<TextMesh>::Instance().Add(this); }
void TextMesh::OnDisable() { ActiveSet<TextMesh>::Instance().Remove(this); }

}  // namespace engine
