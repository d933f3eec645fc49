/*
 * Keeps the menu's boards, one per label, with the selected entry and a window of kVisibleRows
 * rows that scrolls one row at a time. Moving the selection past the window's edge shifts the
 * window, and the board that leaves it releases its sprites. SetFrame places the frame in front of
 * the viewer, and UpdateLayout stacks every board along the frame's up axis. CreateNextSprite
 * makes at most one board's sprites per call. Draw shows only the visible boards that have
 * sprites, then up or down arrows when rows are hidden.
 */
#include "menu/Menu.h"

#include "graph/Graph.h"
#include "graph/SpriteShader.h"
#include "graph/TextSprite.h"
#include "menu/MenuMeshes.h"
#include "model/DebugMesh.h"
#include "model/PolyObject.h"

#include <algorithm>
#include <numbers>

namespace {

// Passed to graph.SetBlendMode: Draw switches to alpha blending for the boards and back to opaque
// at its end, even after a failed part.
constexpr int kOpaque = 0;
constexpr int kAlphaBlend = 1;

// Scales of the item mesh and where the parts of a board sit along the right axis.
constexpr geometry::SVector3 kBoardScale{0.15f, 0.05f, 0.3f};
constexpr geometry::SVector3 kValueBoardScale{0.075f, 0.05f, 0.3f};
constexpr geometry::SVector3 kKnobScale{0.0075f, 0.05f, 0.3f};
constexpr geometry::SVector3 kMarkScale{0.01f, 0.05f, 0.3f};
constexpr float kValueBoardOffset = 0.12f;
constexpr float kValueSpriteOffset = 0.2025f;
// Subtracted along forward, which points from the viewer to the frame, so the knob sits slightly
// nearer the viewer than its value board.
constexpr float kKnobTowardsViewer = 0.015f;
constexpr float kMarkOffset = -0.0825f;
constexpr float kArrowOffset = -0.0975f;
constexpr float kArrowScale = 0.01f;
// The item material's own alpha.
constexpr float kItemAlpha = 0.6f;
// The alpha here is multiplied by kItemAlpha in DrawItem, so every board part is drawn at alpha
// 0.6.
constexpr float kSelectedColour[4] = {0.6f, 0.8f, 0.8f, 1.0f};
constexpr float kColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kArrowColour[4] = {0.9f, 0.9f, 0.9f, 1.0f};
constexpr float kNoColour[4] = {0, 0, 0, 0};

// Indexed by mark − 1. The wider empty sprite also serves as the plain texture of slider boards
// and knobs.
const char* const kMarkTexts[3] = {"o", "x", ""};
constexpr int kMarkWidths[3] = {24, 24, 96};

// Sets only the three diagonal entries; every other entry keeps what SMatrix4's default
// construction gives.
geometry::SMatrix4 ScaleMatrix(const geometry::SVector3& scale)
{
    geometry::SMatrix4 matrix;
    matrix.m[0][0] = scale.x;
    matrix.m[1][1] = scale.y;
    matrix.m[2][2] = scale.z;
    return matrix;
}

}  // namespace

CMenu::CMenu() = default;

CMenu::~CMenu() = default;

// On any failure, the sprites already made are released, so the menu never keeps a partial set.
bool CMenu::CreateMarkSprites(graph::CGraph& graph, int32_t languageIndex)
{
    for (size_t i = 0; i < m_markSprites.size(); ++i) {
        auto sprite = std::make_unique<CTextSprite>(&graph);
        if (!sprite->Create(kMarkWidths[i], CMenuItem::kTextureHeight, m_textSize, 1.0f,
                            languageIndex) ||
            !sprite->SetText(CMenuItem::kLabelMargin / 2, CMenuItem::kLabelMargin,
                             CMenuItem::kTextureHeight, kMarkTexts[i])) {
            ReleaseMarkSprites();
            return false;
        }
        m_markSprites[i] = std::move(sprite);
    }
    return true;
}

void CMenu::ReleaseMarkSprites()
{
    for (std::unique_ptr<CTextSprite>& sprite : m_markSprites) sprite.reset();
}

// Clear resets selection and scroll first. On an empty list m_selected stays 0 with no item behind
// it, which GetLastVisible's −1 keeps the loops from touching.
void CMenu::SetItems(const std::vector<std::string>& labels, bool isCentred)
{
    Clear();
    m_labels = labels;
    m_isCentred = isCentred;
    m_items.reserve(labels.size());
    for (const std::string& label : labels) m_items.push_back(std::make_unique<CMenuItem>(label));
    SetSelected(0);
    UpdateLayout();
}

void CMenu::Clear()
{
    m_items.clear();
    m_labels.clear();
    m_selected = 0;
    m_firstVisible = 0;
}

void CMenu::SetValueItem(size_t index, float value, float minimum, float maximum)
{
    // An index past the list is ignored.
    if (index >= m_items.size()) return;
    CMenuItem& item = *m_items[index];
    const bool hadValueSprite = item.GetValueSprite() != nullptr;
    item.SetValue(value, minimum, maximum);
    // A board drawn before it became a slider is made again with its value sprite.
    if (item.HasSprite() && !hadValueSprite) item.ReleaseSprites();
}

// Only the item at `index` is flagged; an out-of-range index clears every flag but is still
// stored.
void CMenu::SetSelected(int32_t index)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->SetSelected(static_cast<int32_t>(i) == index);
    }
    m_selected = index;
}

// With 12 items, a window starting at 1 leaves item 11 hidden (11 < 12), while one starting at 2
// does not (12 < 12 is false).
bool CMenu::HasHiddenBelow() const
{
    return m_firstVisible + kVisibleRows < static_cast<int32_t>(m_items.size());
}

// With 12 items from row 2 this gives min(12, 12) − 1 = 11; with 3 items, 2; with none, −1.
int32_t CMenu::GetLastVisible() const
{
    return std::min(m_firstVisible + kVisibleRows, static_cast<int32_t>(m_items.size())) - 1;
}

void CMenu::SelectNext()
{
    if (m_selected + 1 >= static_cast<int32_t>(m_items.size())) return;
    SetSelected(m_selected + 1);
    // With the window at 0 and selection moving from 9 to 10, 10 ≥ 10, so item 0 releases its
    // sprites and the window starts at 1.
    if (m_selected >= m_firstVisible + kVisibleRows) {
        // The board scrolled away above gives its sprite back.
        m_items[static_cast<size_t>(m_firstVisible)]->ReleaseSprites();
        ++m_firstVisible;
    }
    UpdateLayout();
}

void CMenu::SelectPrevious()
{
    if (m_selected <= 0) return;
    SetSelected(m_selected - 1);
    if (m_selected < m_firstVisible) {
        --m_firstVisible;
        const size_t leaving = static_cast<size_t>(m_firstVisible + kVisibleRows);
        // The bound check covers lists that end inside the window.
        if (leaving < m_items.size()) m_items[leaving]->ReleaseSprites();
    }
    UpdateLayout();
}

void CMenu::SelectIndex(int32_t index)
{
    if (m_items.empty()) return;
    // With 15 items, index 40 clamps to 14, and stepping there scrolls the window to start at 5,
    // releasing sprites exactly as single steps do.
    index = std::clamp(index, 0, static_cast<int32_t>(m_items.size()) - 1);
    while (m_selected < index) SelectNext();
    while (m_selected > index) SelectPrevious();
}

void CMenu::SetFrame(const geometry::SVector3& origin, const geometry::SQuaternion& orientation,
                     bool isHeadset)
{
    // The rows of the orientation matrix are the right, up and forward axes.
    const geometry::SMatrix4 axes = geometry::RotationMatrix(orientation);
    m_frame.orientation = orientation;
    m_frame.right = {axes.m[0][0], axes.m[0][1], axes.m[0][2]};
    m_frame.up = {axes.m[1][0], axes.m[1][1], axes.m[1][2]};
    m_frame.forward = {axes.m[2][0], axes.m[2][1], axes.m[2][2]};
    // The frame stands 0.6 units ahead for a window and 0.3 for a headset. A headset's frame is
    // also moved 0.1 to the left.
    m_frame.position = origin + m_frame.forward * (isHeadset ? kHeadsetDistance : kWindowDistance);
    if (isHeadset) m_frame.position = m_frame.position - m_frame.right * kHeadsetLeft;
    UpdateLayout();
}

void CMenu::UpdateLayout()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The first visible item gets row 4 (0.06 units up) and the tenth gets row −5 (0.075
        // down). Items outside the window are placed too but not drawn.
        const float row = static_cast<float>(m_firstVisible - static_cast<int32_t>(i) + 4);
        m_items[i]->SetPlacement(m_frame.position + m_frame.up * (row * kRowSpacing), m_frame);
    }
}

bool CMenu::CreateNextSprite(graph::CGraph& graph, int32_t languageIndex)
{
    for (int32_t i = m_firstVisible; i <= GetLastVisible(); ++i) {
        CMenuItem& item = *m_items[static_cast<size_t>(i)];
        // Boards whose creation failed are skipped, so a failing board is not retried every frame
        // and does not block the rest.
        if (item.HasSprite() || item.HasSpriteFailed()) continue;
        const bool isCreated = item.CreateSprites(graph, m_textSize, languageIndex, m_isCentred);
        // Returns after the first attempt, succeeded or not, so each call creates sprites for at
        // most one board. False also means every visible board is done.
        UpdateLayout();
        return isCreated;
    }
    return false;
}

bool CMenu::Draw(const SPolyDrawPass& pass, const CMenuMeshes& meshes, graph::CGraph& graph) const
{
    // Nothing to draw counts as success.
    if (m_items.empty() || !meshes.IsLoaded()) return true;
    // Matrices compose left to right, world then view then projection, matching world ×
    // viewProjection in DrawItem.
    const geometry::SMatrix4 viewProjection = geometry::Multiply(pass.view, pass.projection);
    graph.SetBlendMode(kAlphaBlend);
    bool isDrawn = true;
    // Stops at the first part that fails to draw; the blend mode is still restored below.
    for (int32_t i = m_firstVisible; i <= GetLastVisible() && isDrawn; ++i) {
        isDrawn = DrawItem(*m_items[static_cast<size_t>(i)], viewProjection, meshes);
    }
    if (isDrawn && HasHiddenAbove()) {
        isDrawn =
            DrawArrow(pass, meshes, graph, *m_items[static_cast<size_t>(m_firstVisible)], false);
    }
    if (isDrawn && HasHiddenBelow()) {
        isDrawn =
            DrawArrow(pass, meshes, graph, *m_items[static_cast<size_t>(GetLastVisible())], true);
    }
    graph.SetBlendMode(kOpaque);
    return isDrawn;
}

bool CMenu::DrawItem(const CMenuItem& item, const geometry::SMatrix4& viewProjection,
                     const CMenuMeshes& meshes) const
{
    // A board whose sprite is not made (yet, or at all) is not shown.
    if (!item.HasSprite()) return true;
    const SMenuFrame& frame = item.GetFrame();
    const geometry::SMatrix4 centre = geometry::TranslationMatrix(meshes.GetBoardCentre());
    // One part of the board: the item mesh scaled and placed, textured and coloured.
    auto drawPart = [&](CTextSprite* texture, const geometry::SVector3& position,
                        const geometry::SVector3& scale, const float* colour) {
        if (texture == nullptr) return true;
        // The mesh is translated by its board centre, scaled, then turned to the frame's
        // orientation and moved to the position.
        const geometry::SMatrix4 world =
            geometry::Multiply(geometry::Multiply(centre, ScaleMatrix(scale)),
                               geometry::RotationTranslationMatrix(frame.orientation, position));
        const geometry::SMatrix4 worldViewProjection = geometry::Multiply(world, viewProjection);
        return meshes.GetBoard().Draw(texture->GetTexture(), &worldViewProjection.m[0][0], 0.0f,
                                      colour, kNoColour);
    };

    const float* base = item.IsSelected() ? kSelectedColour : kColour;
    // 1.0 × 0.6 gives alpha 0.6 for both selected and plain boards.
    const float colour[4] = {base[0], base[1], base[2], base[3] * kItemAlpha};
    CTextSprite* blank = m_markSprites[CMenuItem::kMarkEmpty - 1].get();
    if (!drawPart(item.GetSprite(), item.GetPosition(), kBoardScale, colour)) return false;
    if (item.IsValueItem()) {
        const geometry::SVector3 valueBoard = item.GetPosition() + frame.right * kValueBoardOffset;
        // The knob is redder than its board: 0.6 becomes 0.9 when selected and 0.5 becomes 0.8
        // otherwise.
        const float knobColour[4] = {colour[0] + 0.3f, colour[1], colour[2], colour[3]};
        const geometry::SVector3 knob =
            valueBoard + frame.right * (item.GetKnobFraction() * kValueBoardScale.x) -
            frame.forward * kKnobTowardsViewer;
        // Drawn in order: the blank value board, the knob, then the value text 0.2025 to the
        // right.
        if (!drawPart(blank, valueBoard, kValueBoardScale, colour) ||
            !drawPart(blank, knob, kKnobScale, knobColour) ||
            !drawPart(item.GetValueSprite(), item.GetPosition() + frame.right * kValueSpriteOffset,
                      kValueBoardScale, colour)) {
            return false;
        }
    }
    if (item.GetMark() != CMenuItem::kMarkNone) {
        // Items with kMarkNone skip this; any other mark selects its shared sprite at mark − 1.
        CTextSprite* mark = m_markSprites[static_cast<size_t>(item.GetMark() - 1)].get();
        if (!drawPart(mark, item.GetPosition() + frame.right * kMarkOffset, kMarkScale, colour)) {
            return false;
        }
    }
    return true;
}

bool CMenu::DrawArrow(const SPolyDrawPass& pass, const CMenuMeshes& meshes, graph::CGraph& graph,
                      const CMenuItem& item, bool isDown) const
{
    const SMenuFrame& frame = item.GetFrame();
    geometry::SMatrix4 local = ScaleMatrix({kArrowScale, kArrowScale, kArrowScale});
    // The downward arrow is the upward one turned half round about the viewing axis.
    if (isDown)
        local = geometry::Multiply(local, geometry::RotationZMatrix(std::numbers::pi_v<float>));
    const geometry::SMatrix4 world = geometry::Multiply(
        local, geometry::RotationTranslationMatrix(
                   frame.orientation, item.GetPosition() + frame.right * kArrowOffset));
    // The depth-stencil state set here is not restored by this method.
    graph.SetDepthStencilState(false, false);
    return meshes.GetArrow().Draw(pass, world, kArrowColour, graph);
}
