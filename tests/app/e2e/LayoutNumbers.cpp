// Prints the window's layout in points as shell assignments, for the
// end-to-end scripts that find the track list's rows in a screenshot.
#include "ui/views/list/RowLayout.h"
#include "ui/views/list/TrackList.h"
#include "ui/views/shared/Rule.h"
#include "ui/views/window/Header.h"

#include <cstdio>

int main()
{
    std::printf("list_width=%d\n", TrackList::listWidth);
    std::printf("row_height=%d\n", static_cast<int>(RowLayout::height));
    // The list starts below the header and the rule under it.
    std::printf("list_top=%d\n", Header::barHeight + Rule::thickness);
    return 0;
}
