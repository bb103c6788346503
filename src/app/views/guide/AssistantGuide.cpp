#include "app/views/guide/AssistantGuide.h"

#include "app/views/public/NotOpenYet.h"

void AssistantGuide::start() { NotOpenYet::show("AssistantGuide"); }
