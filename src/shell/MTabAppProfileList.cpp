/*
 * Bounds-checked access to the type-erased list: an index outside 0..count()-1 gives null or
 * removes nothing.
 */
#include "shell/MTabAppProfileList.h"

std::shared_ptr<MPrefKJJModel> MTabAppProfileList::at(std::int64_t index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_list->at(index);
}

void MTabAppProfileList::removeAt(std::int64_t index)
{
    if (index < 0 || index >= count())
        return;
    m_list->removeAt(index);
}
