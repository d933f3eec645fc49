// The list the menu shows: one board per label, the selection, the window of visible rows, the
// frame the boards stand in, and the shared mark sprites. Boards get their text sprites lazily,
// one per frame, so a long list never stalls the frame.
#pragma once

#include "menu/MenuItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMenuMeshes;
class CTextSprite;
struct SPolyDrawPass;

namespace graph {
class CGraph;
}

class CMenu {
public:
    static constexpr int32_t kVisibleRows = 10;
    static constexpr int kTextureWidth = CMenuItem::kTextureWidth;
    // The text-size setting of the scene: pixel height of the characters on the boards.
    static constexpr int kDefaultTextSize = 32;
    // Scene units.
    static constexpr float kRowSpacing = 0.015f;
    static constexpr float kWindowDistance = 0.6f;
    static constexpr float kHeadsetDistance = 0.3f;
    static constexpr float kHeadsetLeft = 0.1f;

    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The "o", "x" and empty mark sprites.
    bool CreateMarkSprites(graph::CGraph& graph, int32_t languageIndex);
    void ReleaseMarkSprites();

    // Replaces the items by one per label, none selected but the first, scrolled to the top.
    void SetItems(const std::vector<std::string>& labels, bool isCentred);
    void Clear();
    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    CMenuItem& GetItem(size_t index) { return *m_items[index]; }
    const CMenuItem& GetItem(size_t index) const { return *m_items[index]; }
    const std::vector<std::string>& GetLabels() const { return m_labels; }
    bool IsCentred() const { return m_isCentred; }
    void SetTextSize(int textSize) { m_textSize = textSize; }

    // Makes the entry a slider; the value is clamped to [minimum, maximum].
    void SetValueItem(size_t index, float value, float minimum, float maximum);

    int32_t GetSelected() const { return m_selected; }
    int32_t GetFirstVisible() const { return m_firstVisible; }
    void SelectPrevious();
    void SelectNext();
    // Steps one entry at a time towards the index, scrolling as SelectNext and SelectPrevious.
    void SelectIndex(int32_t index);
    bool HasHiddenAbove() const { return m_firstVisible > 0; }
    bool HasHiddenBelow() const;
    int32_t GetLastVisible() const;

    // Places the frame in front of a viewer at `origin` facing `orientation`.
    void SetFrame(const geometry::SVector3& origin, const geometry::SQuaternion& orientation,
                  bool isHeadset);
    const SMenuFrame& GetFrame() const { return m_frame; }
    // Puts every board at its row: the first visible one four rows above the frame position.
    void UpdateLayout();

    // Makes the sprite of the first visible board that has none; true when one was made.
    bool CreateNextSprite(graph::CGraph& graph, int32_t languageIndex);

    bool Draw(const SPolyDrawPass& pass, const CMenuMeshes& meshes, graph::CGraph& graph) const;

private:
    void SetSelected(int32_t index);
    bool DrawItem(const CMenuItem& item, const geometry::SMatrix4& viewProjection,
                  const CMenuMeshes& meshes) const;
    bool DrawArrow(const SPolyDrawPass& pass, const CMenuMeshes& meshes, graph::CGraph& graph,
                   const CMenuItem& item, bool isDown) const;

    std::vector<std::string> m_labels;
    std::vector<std::unique_ptr<CMenuItem>> m_items;
    int32_t m_selected = 0;
    int32_t m_firstVisible = 0;
    bool m_isCentred = false;
    int m_textSize = kDefaultTextSize;
    SMenuFrame m_frame;
    // "o", "x" and the empty mark, indexed by mark − 1.
    std::array<std::unique_ptr<CTextSprite>, 3> m_markSprites;
};
