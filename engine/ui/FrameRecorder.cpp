/*
 * Records draw calls into one of two frames that swap at BeginFrame, compares the pair and can
 * play the newer one back. All draws of a frame share one vertex and one index array, and each
 * draw keeps its offsets and counts into them. EndFrame marks a frame complete; until then Changed
 * reports a difference.
 */
#include "engine/ui/FrameRecorder.h"

#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {

bool SameVertex(UIVertex const& a, UIVertex const& b)
{
    return a.position == b.position && a.color == b.color && a.uv == b.uv;
}

}

void FrameRecorder::BeginFrame(Vec2 screenSize)
{
    // The two frames take turns, so their buffers are reused and a still screen allocates nothing.
    m_Current = 1 - m_Current;
    Frame& frame = m_Frames[m_Current];
    frame.recorded = false;
    frame.screenSize = screenSize;
    frame.draws.clear();
    frame.vertices.clear();
    frame.indices.clear();
    m_Clip.reset();
}

void FrameRecorder::SetClip(std::optional<Rect> clip)
{
    m_Clip = clip;
}

void FrameRecorder::DrawGeometry(Texture const* texture, std::span<UIVertex const> vertices, std::span<int const> indices)
{
    Frame& frame = m_Frames[m_Current];
    Draw draw;
    draw.texture = texture;
    // The id and version are copied now, so a later comparison never has to follow the older
    // frame's texture pointer, which may be dead by then.
    if (texture) {
        draw.textureId = texture->Id();
        draw.textureVersion = texture->Version();
    }
    draw.clip = m_Clip;
    // Offsets are taken before appending: after a first quad of 4 vertices and 6 indices, the next
    // draw starts at 4 and 6. Indices are stored as given, relative to their own draw's vertices.
    draw.firstVertex = frame.vertices.size();
    draw.vertexCount = vertices.size();
    draw.firstIndex = frame.indices.size();
    draw.indexCount = indices.size();
    frame.vertices.insert(frame.vertices.end(), vertices.begin(), vertices.end());
    frame.indices.insert(frame.indices.end(), indices.begin(), indices.end());
    frame.draws.push_back(draw);
}

void FrameRecorder::EndFrame()
{
    m_Frames[m_Current].recorded = true;
}

bool FrameRecorder::Changed() const
{
    Frame const& now = Current();
    Frame const& before = Previous();
    if (!now.recorded || !before.recorded || now.screenSize != before.screenSize || now.draws.size() != before.draws.size())
        return true;
    for (std::size_t i = 0; i < now.draws.size(); ++i) {
        Draw const& a = now.draws[i];
        Draw const& b = before.draws[i];
        if (a.textureId != b.textureId || a.textureVersion != b.textureVersion || (a.texture == nullptr) != (b.texture == nullptr)
            || a.clip != b.clip || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
            return true;
    }
    // Equal counts in every draw mean equal offsets too, so the shared arrays can be compared
    // whole.
    return !std::equal(now.vertices.begin(), now.vertices.end(), before.vertices.begin(), before.vertices.end(), SameVertex)
        || now.indices != before.indices;
}

void FrameRecorder::Replay(Renderer& target) const
{
    Frame const& frame = Current();
    target.BeginFrame(frame.screenSize);
    std::optional<Rect> clip;
    // Starts the target from a known state, no clip, so that only real changes of clip are passed
    // on below.
    target.SetClip(clip);
    for (Draw const& draw : frame.draws) {
        if (draw.clip != clip) {
            clip = draw.clip;
            target.SetClip(clip);
        }
        target.DrawGeometry(draw.texture, std::span(frame.vertices).subspan(draw.firstVertex, draw.vertexCount),
            std::span(frame.indices).subspan(draw.firstIndex, draw.indexCount));
    }
    target.SetClip(std::nullopt);
    target.EndFrame();
}

}
