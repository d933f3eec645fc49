// The state of a check box of a modal dialog.
#pragma once

namespace platform {

class CCheckBox {
public:
    void SetCheck(bool isChecked) { m_isChecked = isChecked; }
    bool GetCheck() const { return m_isChecked; }
    void Toggle() { m_isChecked = !m_isChecked; }

private:
    bool m_isChecked = false;
};

}  // namespace platform
