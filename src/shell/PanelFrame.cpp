/*
 * Names the four frame fields for the object mapper's field table; the table is built on the first
 * call and shared by every call after it.
 */
#include "shell/PanelFrame.h"

namespace lv {

const FieldTable& PanelFrame::fields()
{
    static const FieldTable table = FieldTable()
                                        .add("mHeight", &PanelFrame::mHeight)
                                        .add("mWidth", &PanelFrame::mWidth)
                                        .add("mLeft", &PanelFrame::mLeft)
                                        .add("mTop", &PanelFrame::mTop);
    return table;
}

} // namespace lv
