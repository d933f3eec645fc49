/*
 * Runs a modal dialog as its own event loop. DoModal turns the control templates into live
 * controls and opens an SDL window with a GL context and a fresh Dear ImGui context. Each frame it
 * then runs the frame hook, this window's events (keys act at once through HandleKey), the timer,
 * the drawing of every control, and last the mouse choices that DrawControls only recorded.
 * Derived dialogs fill and read controls by id from OnInitDialog and the callbacks. EndDialog only
 * raises a flag that the loop checks between steps, and on exit the opener's ImGui context is made
 * current again.
 */
#include "app/Dialog.h"

#include "foundation/TextConvert.h"
#include "platform/GLWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

// IPA Gothic carries the Japanese texts.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
constexpr float kFontSize = 16.0f;
// The GLSL version handed to ImGui's OpenGL 3 backend; 150 is the GLSL of OpenGL 3.2.
constexpr const char* kGlslVersion = "#version 150";
// Pause at the end of every frame, on top of the frame's own work, so the loop runs a little under
// 60 frames a second.
constexpr uint32_t kFrameDelayMs = 16;

// Builds the glyph ranges from ImGui's default Latin set plus every character of `texts`, so the
// font atlas holds only those glyphs. `ranges` is owned by the caller because ImGui keeps a
// pointer to it until the atlas is built; DoModal keeps it alive for the whole dialog.
void LoadDialogFont(ImVector<ImWchar>& ranges, const std::vector<std::string>& texts)
{
    ImGuiIO& io = ImGui::GetIO();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
    for (const std::string& text : texts) builder.AddText(text.c_str());
    builder.BuildRanges(&ranges);
    for (const char* file : kFontFiles) {
        std::error_code error;
        // The error_code overload reports an unreadable path as false instead of throwing.
        if (!std::filesystem::exists(file, error)) continue;
        if (io.Fonts->AddFontFromFileTTF(file, kFontSize, nullptr, ranges.Data) != nullptr) return;
    }
    io.Fonts->AddFontDefault();
}

}  // namespace

CDialog::CDialog() = default;

CDialog::~CDialog() = default;

// Resets every piece of dialog state first, so one object can run DoModal again. Only combo and
// list boxes get a CComboBox and only check boxes a CCheckBox; GetComboBox and GetCheckBox return
// null for any other kind.
int CDialog::DoModal(const std::string& caption, int width, int height,
                     const std::vector<SControlTemplate>& controls)
{
    m_controls.clear();
    for (const SControlTemplate& layout : controls) {
        SControl control;
        control.layout = layout;
        if (layout.kind == EControlKind::ComboBox || layout.kind == EControlKind::ListBox)
            control.comboBox = std::make_unique<CComboBox>();
        if (layout.kind == EControlKind::CheckBox) control.checkBox = std::make_unique<CCheckBox>();
        m_controls.push_back(std::move(control));
    }
    m_focusId = 0;
    m_isShiftDown = false;
    m_isEnded = false;
    m_result = -1;
    m_pendingCommand = 0;
    m_pendingSelectionId = 0;
    m_timerInterval = 0;

    CGLWindow window;
    // Fails with -1 before OnInitDialog runs; the caption is converted from code page 932 because
    // SDL takes UTF-8.
    if (!window.Create(text::Cp932ToUtf8(caption).c_str(), width, height, true)) return -1;
    SDL_SetWindowResizable(window.GetHandle(), SDL_FALSE);
    void* context = window.CreateContext();
    if (context == nullptr) return -1;
    const uint32_t windowId = SDL_GetWindowID(window.GetHandle());

    IMGUI_CHECKVERSION();
    // A dialog opened from another dialog has a context of its own; the opener's comes back
    // when this one closes.
    ImGuiContext* opener = ImGui::GetCurrentContext();
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    // No imgui.ini is read or written, so a dialog never keeps window positions between runs.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsLight();
    ImVector<ImWchar> ranges;
    // The font is added before the backends start, so it is part of the atlas from the first
    // frame.
    LoadDialogFont(ranges, GetGlyphTexts());
    ImGui_ImplSDL2_InitForOpenGL(window.GetHandle(), context);
    ImGui_ImplOpenGL3_Init(kGlslVersion);

    // A failing OnInitDialog ends the dialog with -1 before any frame is drawn, since the loop
    // tests m_isEnded first.
    if (!OnInitDialog()) EndDialog(-1);
    for (int frame = 0; !m_isEnded; ++frame) {
        if (frameHook) frameHook(frame, windowId);
        SDL_Event event;
        // Polls the events of every window; HandleEvent ignores the ones for other windows. Once
        // EndDialog has run, the remaining events are left in SDL's queue.
        while (!m_isEnded && SDL_PollEvent(&event) != 0) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            HandleEvent(event, windowId);
        }
        if (m_isEnded) break;
        // Unsigned subtraction keeps the test right when the tick count wraps. The next interval
        // counts from now, not from the planned time, so a late frame delays every later tick.
        if (m_timerInterval != 0 && SDL_GetTicks() - m_timerLast >= m_timerInterval) {
            m_timerLast = SDL_GetTicks();
            OnTimer();
            if (m_isEnded) break;
        }
        // Made current again every frame, as the hook and the handlers above run before it.
        window.MakeCurrent(context);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawControls();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        window.SwapBuffers();
        // Choices made with the mouse act once the frame that showed them is done.
        if (m_pendingSelectionId != 0) {
            const int32_t id = m_pendingSelectionId;
            m_pendingSelectionId = 0;
            if (SControl* control = Find(id)) ChangeSelection(*control, m_pendingSelection);
        }
        if (m_pendingCommand != 0) {
            const int32_t id = m_pendingCommand;
            m_pendingCommand = 0;
            OnCommand(id);
        }
        SDL_Delay(kFrameDelayMs);
    }

    // The backends shut down while this window's context is current and this ImGui context is
    // still set; the opener's context is restored before the GL context and window go.
    window.MakeCurrent(context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui);
    ImGui::SetCurrentContext(opener);
    window.DestroyContext(context);
    window.Destroy();
    return m_result;
}

// Only records the result and raises the flag: the caller's code after this call still runs, and a
// later EndDialog before the loop's next check overwrites the result.
void CDialog::EndDialog(int result)
{
    m_result = result;
    m_isEnded = true;
}

void CDialog::OnCommand(int32_t id)
{
    // Any other id is ignored here; derived dialogs handle their own buttons and check boxes.
    if (id == kIdCancel) EndDialog(-1);
}

// Linear search in template order; with duplicate ids the first control wins. A focus id of 0
// means no focus only while no control has id 0.
CDialog::SControl* CDialog::Find(int32_t id)
{
    for (SControl& control : m_controls) {
        if (control.layout.id == id) return &control;
    }
    return nullptr;
}

const CDialog::SControl* CDialog::Find(int32_t id) const
{
    for (const SControl& control : m_controls) {
        if (control.layout.id == id) return &control;
    }
    return nullptr;
}

void CDialog::SetDlgItemText(int32_t id, const std::string& text)
{
    // Keeps the code page 932 text for GetDlgItemText and a UTF-8 copy for drawing; an unknown id
    // is ignored.
    if (SControl* control = Find(id)) {
        control->text = text;
        control->displayText = text::Cp932ToUtf8(text);
    }
}

std::string CDialog::GetDlgItemText(int32_t id) const
{
    const SControl* control = Find(id);
    return control != nullptr ? control->text : std::string();
}

void CDialog::EnableWindow(int32_t id, bool isEnabled)
{
    if (SControl* control = Find(id)) control->isEnabled = isEnabled;
}

CComboBox* CDialog::GetComboBox(int32_t id)
{
    SControl* control = Find(id);
    return control != nullptr ? control->comboBox.get() : nullptr;
}

void CDialog::SetProgressRange(int32_t id, int range)
{
    // A range of zero or less is ignored, so the range stays at least 1 and DrawControls never
    // divides by zero.
    if (SControl* control = Find(id); control != nullptr && range > 0)
        control->progressRange = range;
}

void CDialog::SetProgressPosition(int32_t id, int position)
{
    if (SControl* control = Find(id)) {
        // Clamped against the range in force now; a later SetProgressRange does not re-clamp. For
        // example, with range 100, position 150 is stored as 100.
        control->progressPosition = std::clamp(position, 0, control->progressRange);
    }
}

int CDialog::GetProgressPosition(int32_t id) const
{
    const SControl* control = Find(id);
    return control != nullptr ? control->progressPosition : 0;
}

void CDialog::SetTimer(uint32_t milliseconds)
{
    // Restarts the interval from now; 0 stops the timer as KillTimer does.
    m_timerInterval = milliseconds;
    m_timerLast = SDL_GetTicks();
}

CCheckBox* CDialog::GetCheckBox(int32_t id)
{
    SControl* control = Find(id);
    return control != nullptr ? control->checkBox.get() : nullptr;
}

void CDialog::SetFocus(int32_t id)
{
    // Disabled controls, labels and progress bars cannot take the focus; the request is then
    // ignored.
    if (const SControl* control = Find(id); control != nullptr && IsFocusable(*control)) {
        m_focusId = id;
    }
}

bool CDialog::IsFocusable(const SControl& control) const
{
    return control.isEnabled && control.layout.kind != EControlKind::Label &&
           control.layout.kind != EControlKind::ProgressBar;
}

// Cycles through the focusable controls in template order and wraps at both ends. With three
// focusable controls and the focus on the third, step 1 gives ((2 + 1) % 3 + 3) % 3 = 0, the
// first. With no current focus, step 1 starts from -1 and lands on the first, and step -1 starts
// from 0 and lands on the last.
void CDialog::MoveFocus(int step)
{
    std::vector<int32_t> order;
    for (const SControl& control : m_controls) {
        if (IsFocusable(control)) order.push_back(control.layout.id);
    }
    if (order.empty()) return;
    auto current = std::find(order.begin(), order.end(), m_focusId);
    const int count = static_cast<int>(order.size());
    int index =
        current == order.end() ? (step > 0 ? -1 : 0) : static_cast<int>(current - order.begin());
    index = ((index + step) % count + count) % count;
    m_focusId = order[index];
}

void CDialog::ChangeSelection(SControl& control, int index)
{
    // OnSelChange runs only on a real change: the same index, or a SetCurSel that returns false,
    // does nothing.
    if (control.comboBox == nullptr || index == control.comboBox->GetCurSel()) return;
    if (!control.comboBox->SetCurSel(index)) return;
    OnSelChange(control.layout.id);
}

void CDialog::HandleEvent(const SDL_Event& event, uint32_t windowId)
{
    switch (event.type) {
        case SDL_QUIT:
            OnCommand(kIdCancel);
            break;
        case SDL_WINDOWEVENT:
            // Closing this dialog's window counts as cancel. SDL_QUIT is taken as cancel whichever
            // window it came from.
            if (event.window.windowID == windowId && event.window.event == SDL_WINDOWEVENT_CLOSE) {
                OnCommand(kIdCancel);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.windowID != windowId) break;
            // The tracked Shift state is combined with the modifier flags in HandleKey, so
            // Shift+Tab works whichever of the two SDL reports.
            if (event.key.keysym.sym == SDLK_LSHIFT || event.key.keysym.sym == SDLK_RSHIFT) {
                m_isShiftDown = event.type == SDL_KEYDOWN;
            }
            if (event.type == SDL_KEYDOWN) HandleKey(event);
            break;
        default:
            break;
    }
}

// Keys act at once, unlike mouse choices, which wait for the end of the frame.
void CDialog::HandleKey(const SDL_Event& event)
{
    SControl* focused = Find(m_focusId);
    switch (event.key.keysym.sym) {
        case SDLK_TAB:
            MoveFocus(m_isShiftDown || (event.key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1);
            break;
        case SDLK_UP:
        case SDLK_LEFT:
            if (focused != nullptr && focused->comboBox) {
                // Stops at the first entry: at selection 0 it stays 0 and nothing changes; with no
                // selection (-1) it picks entry 0.
                ChangeSelection(*focused, std::max(focused->comboBox->GetCurSel() - 1, 0));
            }
            break;
        case SDLK_DOWN:
        case SDLK_RIGHT:
            if (focused != nullptr && focused->comboBox) {
                // Stops at the last entry; an empty box gives min(0, -1) = -1, equal to its -1
                // selection, so nothing happens.
                ChangeSelection(*focused, std::min(focused->comboBox->GetCurSel() + 1,
                                                   focused->comboBox->GetCount() - 1));
            }
            break;
        case SDLK_SPACE:
            if (focused == nullptr) break;
            if (focused->checkBox) {
                // The box is toggled before OnCommand, so the handler reads the new state, as it
                // does after a mouse click.
                focused->checkBox->Toggle();
                OnCommand(focused->layout.id);
            } else if (focused->layout.kind == EControlKind::Button ||
                       focused->layout.kind == EControlKind::DefaultButton) {
                OnCommand(focused->layout.id);
            }
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (focused != nullptr && (focused->layout.kind == EControlKind::Button ||
                                       focused->layout.kind == EControlKind::DefaultButton)) {
                OnCommand(focused->layout.id);
                break;
            }
            // Without a focused button, Return presses the first enabled default button in
            // template order, even when a check box or combo box has the focus.
            for (const SControl& control : m_controls) {
                if (control.layout.kind == EControlKind::DefaultButton && control.isEnabled) {
                    OnCommand(control.layout.id);
                    break;
                }
            }
            break;
        case SDLK_ESCAPE:
            OnCommand(kIdCancel);
            break;
        default:
            break;
    }
}

// Draws every control in one undecorated ImGui window that fills the dialog's window, each at its
// template's pixel position. Clicks are only recorded in the pending fields here; the loop in
// DoModal acts on them after rendering.
void CDialog::DrawControls()
{
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    for (SControl& control : m_controls) {
        const SControlTemplate& layout = control.layout;
        ImGui::SetCursorPos(ImVec2(static_cast<float>(layout.x), static_cast<float>(layout.y)));
        // Keeps the fixed labels such as "##combo" distinct between controls.
        ImGui::PushID(layout.id);
        // Greys the control out and blocks its input; paired with EndDisabled after the switch,
        // before the focus frame is drawn.
        ImGui::BeginDisabled(!control.isEnabled);
        const ImVec2 size(static_cast<float>(layout.width), static_cast<float>(layout.height));
        switch (layout.kind) {
            case EControlKind::Label:
                ImGui::TextUnformatted(control.displayText.c_str());
                break;
            case EControlKind::ComboBox: {
                CComboBox& combo = *control.comboBox;
                const int selection = combo.GetCurSel();
                ImGui::SetNextItemWidth(size.x);
                if (ImGui::BeginCombo("##combo", selection >= 0
                                                     ? combo.GetDisplayString(selection).c_str()
                                                     : "")) {
                    // Opening the drop-down moves the focus to it even when nothing is chosen.
                    m_focusId = layout.id;
                    for (int i = 0; i < combo.GetCount(); ++i) {
                        ImGui::PushID(i);
                        if (ImGui::Selectable(combo.GetDisplayString(i).c_str(), i == selection)) {
                            m_pendingSelectionId = layout.id;
                            m_pendingSelection = i;
                        }
                        ImGui::PopID();
                    }
                    ImGui::EndCombo();
                }
                break;
            }
            case EControlKind::ListBox: {
                CComboBox& list = *control.comboBox;
                const int selection = list.GetCurSel();
                if (ImGui::BeginListBox("##list", size)) {
                    for (int i = 0; i < list.GetCount(); ++i) {
                        ImGui::PushID(i);
                        if (ImGui::Selectable(list.GetDisplayString(i).c_str(), i == selection)) {
                            m_focusId = layout.id;
                            m_pendingSelectionId = layout.id;
                            m_pendingSelection = i;
                        }
                        // Scrolls only when the selection differs from the one last drawn, so the
                        // user can scroll away from it afterwards.
                        if (i == selection && selection != control.drawnSelection)
                            ImGui::SetScrollHereY();
                        ImGui::PopID();
                    }
                    // Updated only while the list box is visible, because BeginListBox returns
                    // false otherwise.
                    control.drawnSelection = selection;
                    ImGui::EndListBox();
                }
                break;
            }
            case EControlKind::ProgressBar:
                // Fraction of the range, with no text over the bar; the range is never 0, see
                // SetProgressRange.
                ImGui::ProgressBar(static_cast<float>(control.progressPosition) /
                                       static_cast<float>(control.progressRange),
                                   size, "");
                break;
            case EControlKind::Button:
            case EControlKind::DefaultButton:
                if (ImGui::Button(control.displayText.c_str(), size)) {
                    m_focusId = layout.id;
                    m_pendingCommand = layout.id;
                }
                break;
            case EControlKind::CheckBox: {
                bool isChecked = control.checkBox->GetCheck();
                // ImGui toggles the local copy; the box takes the new state at once, and the
                // command waits for the end of the frame.
                if (ImGui::Checkbox(control.displayText.c_str(), &isChecked)) {
                    control.checkBox->SetCheck(isChecked);
                    m_focusId = layout.id;
                    m_pendingCommand = layout.id;
                }
                break;
            }
        }
        ImGui::EndDisabled();
        // A frame 2 pixels outside the focused control's last drawn item, in ImGui's navigation
        // highlight colour.
        if (layout.id == m_focusId && layout.kind != EControlKind::Label) {
            const ImVec2 low = ImGui::GetItemRectMin();
            const ImVec2 high = ImGui::GetItemRectMax();
            ImGui::GetWindowDrawList()->AddRect(ImVec2(low.x - 2, low.y - 2),
                                                ImVec2(high.x + 2, high.y + 2),
                                                ImGui::GetColorU32(ImGuiCol_NavHighlight));
        }
        ImGui::PopID();
    }
    ImGui::End();
}

}  // namespace platform
