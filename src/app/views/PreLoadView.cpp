#include "app/views/PreLoadView.h"

void PreLoadView::run(PercentFn onPercent, PercentFn onDone) {
    if (onPercent) onPercent(30);
    if (onDone) onDone(30);
}
