#include "app/views/mail/MailMainView.h"

#include "app/views/public/NotOpenYet.h"

void MailMainView::open(const engine::NodePtr&) { NotOpenYet::show("MailMainView"); }
