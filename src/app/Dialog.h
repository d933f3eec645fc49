// A modal dialog in its own window, drawn with Dear ImGui. Its controls are laid out by a
// template of pixel rectangles; derived dialogs react to commands (buttons, check boxes and
// cancel), to selection changes of combo and list boxes and to a timer. The keyboard works as in a
// Windows dialog: Tab and Shift+Tab move the focus, arrows change the focused combo box, Space
// presses the focused button or check box, Return the focused or the default button, Esc cancels.
#pragma once

#include "app/CheckBox.h"
#include "app/ComboBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace platform {

enum class EControlKind { Label, ComboBox, Button, DefaultButton, CheckBox, ListBox, ProgressBar };

struct SControlTemplate {
    EControlKind kind = EControlKind::Label;
    int32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class CDialog {
public:
    static constexpr int32_t kIdCancel = 2;

    CDialog();
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Opens the dialog window and runs it until EndDialog; -1 when it cannot be opened.
    // The caption is code page 932.
    int DoModal(const std::string& caption, int width, int height,
                const std::vector<SControlTemplate>& controls);
    void EndDialog(int result);

    // Texts are code page 932.
    void SetDlgItemText(int32_t id, const std::string& text);
    std::string GetDlgItemText(int32_t id) const;
    void EnableWindow(int32_t id, bool isEnabled);
    CComboBox* GetComboBox(int32_t id);
    // A list box keeps its entries and selection as a combo box does.
    CComboBox* GetListBox(int32_t id) { return GetComboBox(id); }
    // Progress bars show a position within 0 … range.
    void SetProgressRange(int32_t id, int range);
    void SetProgressPosition(int32_t id, int position);
    int GetProgressPosition(int32_t id) const;
    // OnTimer runs every `milliseconds`, at most once a frame, until KillTimer.
    void SetTimer(uint32_t milliseconds);
    void KillTimer() { m_timerInterval = 0; }
    CCheckBox* GetCheckBox(int32_t id);
    void SetFocus(int32_t id);
    int32_t GetFocus() const { return m_focusId; }

    // Called at every frame with the frame number and the dialog's window.
    std::function<void(int frame, uint32_t windowId)> frameHook;

protected:
    virtual bool OnInitDialog() { return true; }
    // A button, a check box that changed, or kIdCancel (Esc, closing the window). Cancel ends
    // the dialog with -1 unless a derived dialog handles it.
    virtual void OnCommand(int32_t id);
    virtual void OnSelChange(int32_t id) {}
    virtual void OnTimer() {}
    // Texts (UTF-8) whose characters the dialog's font must hold besides Latin.
    virtual std::vector<std::string> GetGlyphTexts() const { return {}; }

private:
    struct SControl {
        SControlTemplate layout;
        std::string text;
        std::string displayText;
        bool isEnabled = true;
        std::unique_ptr<CComboBox> comboBox;
        std::unique_ptr<CCheckBox> checkBox;
        // The list box selection last shown; a new one is scrolled into view.
        int drawnSelection = -1;
        int progressRange = 100;
        int progressPosition = 0;
    };

    SControl* Find(int32_t id);
    const SControl* Find(int32_t id) const;
    bool IsFocusable(const SControl& control) const;
    void MoveFocus(int step);
    void HandleEvent(const SDL_Event& event, uint32_t windowId);
    void HandleKey(const SDL_Event& event);
    void ChangeSelection(SControl& control, int index);
    void DrawControls();

    std::vector<SControl> m_controls;
    int32_t m_focusId = 0;
    bool m_isShiftDown = false;
    bool m_isEnded = false;
    int m_result = -1;
    // Actions chosen with the mouse while drawing, run after the frame is built.
    int32_t m_pendingCommand = 0;
    int32_t m_pendingSelectionId = 0;
    int m_pendingSelection = -1;
    uint32_t m_timerInterval = 0;  // milliseconds, 0 when stopped
    uint32_t m_timerLast = 0;
};

}  // namespace platform
