/*
 * Joins the wheel codes of the compatible keys with spaces, in the order KeyWheel gives them.
 */
#include "ui/views/detail/CompatibleKeys.h"

#include "notation/KeyNames.h"
#include "notation/KeyWheel.h"

#include <QStringList>

QString compatibleKeysText(Key key)
{
    QStringList codes;
    for (const Key other : KeyWheel::compatibleKeys(key))
        codes.append(QString::fromStdString(KeyNames::wheelCode(other)));
    return codes.join(u' ');
}
