#pragma once

class QString;
class QWidget;

// Qt tells screen readers of every name and description set, changed or not;
// a panel showing another track sets them all. These tell them of a change
// only, so that a new selection stays a handful of events.
namespace AccessibleText {

void setName(QWidget& widget, const QString& name);
void setDescription(QWidget& widget, const QString& description);

} // namespace AccessibleText
