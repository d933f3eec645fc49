/*
 * Keeps each entry twice at the same index: the code page 932 text the program uses, and a UTF-8
 * copy for display.
 */
#include "app/ComboBox.h"

#include "foundation/TextConvert.h"

namespace platform {

void CComboBox::ResetContent()
{
    m_items.clear();
    m_displayItems.clear();
    m_selection = -1;
}

int CComboBox::AddString(const std::string& text)
{
    m_items.push_back(text);
    m_displayItems.push_back(text::Cp932ToUtf8(text));
    return GetCount() - 1;
}

bool CComboBox::SetCurSel(int index)
{
    if (index < -1 || index >= GetCount()) return false;
    m_selection = index;
    return true;
}

}  // namespace platform
