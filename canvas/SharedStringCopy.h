#pragma once
// Copies of model strings kept to notice changes without notices from the
// model: an unchanged string still shares its data with the copy, so the
// check is a pointer compare; a string set anew is compared once and then
// shared again.

#include <QString>

inline bool KeepSharedCopy(QString& copy, const QString& current)
{
    if (copy.constData() == current.constData() && copy.size() == current.size())
        return true;
    if (copy != current)
        return false;
    copy = current;
    return true;
}
