#include "app/views/activity/NoticeDlg.h"

void NoticeDlg::checkNotice(const engine::NodePtr&, long long) {}
