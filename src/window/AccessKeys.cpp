#include "window/AccessKeys.h"

std::string withAccessKey(const std::string& caption)
{
    for (const char* marked : {"Start", "Stop", "Pause", "Resume"}) {
        if (caption == marked) {
            std::string text = "&";
            text += caption;
            return text;
        }
    }
    return caption;
}
