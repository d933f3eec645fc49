// The list and selection of a combo box of a modal dialog. Texts are code page 932; the
// dialog shows them in UTF-8.
#pragma once

#include <string>
#include <vector>

namespace platform {

class CComboBox {
public:
    void ResetContent();
    // The index of the new entry.
    int AddString(const std::string& text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // -1 clears the selection; an index outside the list is refused.
    bool SetCurSel(int index);
    // -1 without a selection.
    int GetCurSel() const { return m_selection; }
    const std::string& GetString(int index) const { return m_items[index]; }
    const std::string& GetDisplayString(int index) const { return m_displayItems[index]; }

private:
    std::vector<std::string> m_items;
    std::vector<std::string> m_displayItems;
    int m_selection = -1;
};

}  // namespace platform
