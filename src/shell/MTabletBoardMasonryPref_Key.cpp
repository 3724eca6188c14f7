/*
 * Maps the panel's default frame and the raw dictionary of per-key frames; a frame for a single
 * key is built only when asked for.
 */
#include "shell/MTabletBoardMasonryPref_Key.h"

const lv::FieldTable& MTabletBoardMasonryPref_Key::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mDefault", &MTabletBoardMasonryPref_Key::mDefault)
                                            .add("keys", &MTabletBoardMasonryPref_Key::keys);
    return table;
}

std::shared_ptr<MTabletBoardMasonryPref_KeyModel> MTabletBoardMasonryPref_Key::frameForKey(std::int64_t tag) const
{
    // Keys are stored as decimal text, so tag 3 looks up "3".
    const auto entry = keys.find(QString::number(tag));
    if (entry == keys.end())
        return nullptr;
    return lv::objectWithValue<MTabletBoardMasonryPref_KeyModel>(entry->second);
}
