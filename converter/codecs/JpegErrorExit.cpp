#include "codecs/JpegErrorExit.h"

namespace nconvert {

namespace {

[[noreturn]] void onError(j_common_ptr info)
{
    auto* exit = reinterpret_cast<JpegErrorExit*>(info->err);
    (*info->err->format_message)(info, exit->problem);
    std::longjmp(exit->jump, 1);
}

void ignoreMessage(j_common_ptr, int) { }

// Level -1 is a warning about corrupt data: as fatal as an error here.
void failOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        onError(info);
}

} // namespace

jpeg_error_mgr* catchJpegErrors(JpegErrorExit& exit, JpegWarnings warnings)
{
    jpeg_error_mgr* manager = jpeg_std_error(&exit.manager);
    manager->error_exit = onError;
    manager->emit_message = warnings == JpegWarnings::Fatal ? failOnWarning : ignoreMessage;
    return manager;
}

} // namespace nconvert
