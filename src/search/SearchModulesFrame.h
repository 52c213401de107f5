#pragma once

#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QWidget;

namespace rv {

class ToolBar;

// Both search dialogs measure in twips, at 15 twips a pixel.
constexpr int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

// The "Modules" frame of both search dialogs: five boxes (positions 1 to 5, as in
// ModuleFolderNames) and a toolbar with "SelectAllModules" and "ClearAllModules", drawn
// with "check" and "uncheck" of an image list that parent owns.
QGroupBox* createModulesFrame(QWidget* parent, std::array<QCheckBox*, 6>& boxes, ToolBar*& tool);

} // namespace rv
