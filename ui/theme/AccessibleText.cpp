/*
 * Both functions compare before setting; a null string equals an empty one, so clearing an already
 * empty text sets nothing.
 */
#include "ui/theme/AccessibleText.h"

#include <QString>
#include <QWidget>

namespace AccessibleText {

void setName(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}

void setDescription(QWidget& widget, const QString& description)
{
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}

} // namespace AccessibleText
