// The two meshes the menu is drawn with, read from Metasequoia documents: the item board, whose
// face of material "mat1" carries an item's texture, and the arrow that shows hidden entries.
#pragma once

#include "foundation/MathTypes.h"

#include <memory>
#include <string>
#include <string_view>

class CDebugMesh;
class CSpriteShader;

namespace graph {
class CGraph;
}

class CMenuMeshes {
public:
    static constexpr const char* kItemMesh = "SystemData\\menuitem.mqo";
    static constexpr const char* kArrowMesh = "SystemData\\arrow.mqo";
    static constexpr const char* kItemMaterial = "mat1";

    CMenuMeshes();
    virtual ~CMenuMeshes();
    CMenuMeshes(const CMenuMeshes&) = delete;
    CMenuMeshes& operator=(const CMenuMeshes&) = delete;

    // Reads both meshes; false with GetErrorText when either is missing or unusable (the item
    // mesh without a "mat1" face, the arrow without triangles).
    bool Load(graph::CGraph& graph, std::string_view itemPath = kItemMesh,
              std::string_view arrowPath = kArrowMesh);
    void Release();
    bool IsLoaded() const { return m_board != nullptr && m_arrow != nullptr; }

    // The "mat1" face as a textured quad in the mesh's own units, and the offset of its centre.
    CSpriteShader& GetBoard() const { return *m_board; }
    const geometry::SVector3& GetBoardCentre() const { return m_boardCentre; }
    const CDebugMesh& GetArrow() const { return *m_arrow; }
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool LoadBoard(graph::CGraph& graph, std::string_view path);
    bool LoadArrow(graph::CGraph& graph, std::string_view path);
    bool Fail(std::string_view path, const char* reason);

    std::unique_ptr<CSpriteShader> m_board;
    geometry::SVector3 m_boardCentre;
    std::unique_ptr<CDebugMesh> m_arrow;
    std::string m_errorText;
};
