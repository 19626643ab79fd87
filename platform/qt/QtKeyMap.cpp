/*
 * Translates Qt key codes into engine key codes, without state. Letters, digits and F1 to F12 are
 * mapped by their distance from the first key of their run, which relies on engine::KeyCode
 * numbering those runs consecutively too. The remaining keys go through a switch.
 */
#include "platform/qt/QtKeyMap.h"

#include <Qt>

namespace platform {

engine::KeyCode KeyCodeFromQt(int qtKey) {
    using engine::KeyCode;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        // Qt::Key_C lies 2 past Qt::Key_A, so it becomes the code 2 past KeyCode::A.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (qtKey - Qt::Key_A));
    }
    // Qt reports keypad digits with these same codes and a modifier that is not passed in, so they
    // become Alpha keys as well.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (qtKey - Qt::Key_0));
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (qtKey - Qt::Key_F1));
    }
    switch (qtKey) {
        case Qt::Key_Escape:
        case Qt::Key_Back:
            return KeyCode::Escape;
        case Qt::Key_Backspace:
            return KeyCode::Backspace;
        case Qt::Key_Tab:
            return KeyCode::Tab;
        case Qt::Key_Return:
            return KeyCode::Return;
        // Qt::Key_Enter is the keypad's key, Qt::Key_Return the main one.
        case Qt::Key_Enter:
            return KeyCode::KeypadEnter;
        case Qt::Key_Space:
            return KeyCode::Space;
        case Qt::Key_Delete:
            return KeyCode::Delete;
        case Qt::Key_Up:
            return KeyCode::UpArrow;
        case Qt::Key_Down:
            return KeyCode::DownArrow;
        case Qt::Key_Left:
            return KeyCode::LeftArrow;
        case Qt::Key_Right:
            return KeyCode::RightArrow;
        case Qt::Key_Insert:
            return KeyCode::Insert;
        case Qt::Key_Home:
            return KeyCode::Home;
        case Qt::Key_End:
            return KeyCode::End;
        case Qt::Key_PageUp:
            return KeyCode::PageUp;
        case Qt::Key_PageDown:
            return KeyCode::PageDown;
        // Qt has one code for both Shift keys, and one for both Control keys, so either side is
        // reported as the left.
        case Qt::Key_Shift:
            return KeyCode::LeftShift;
        case Qt::Key_Control:
            return KeyCode::LeftControl;
        case Qt::Key_Alt:
            return KeyCode::LeftAlt;
        default:
            return KeyCode::None;
    }
}

}  // namespace platform
