/*
 * Reports success before init returns; an empty callback is skipped.
 */
#include "app/util/SDKPlatform.h"

void SDKPlatform::init(InitCallback callback) {
    if (callback) callback(true);
}
