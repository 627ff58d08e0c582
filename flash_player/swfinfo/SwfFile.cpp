// GetSwfFileHeader: the header reader over a file.
#include "flash_player/Qv_swfinfo.h"

#include "platform/FileStreams.h"

bool GetSwfFileHeader(const AnsiString& FileName, TSWFHeader& Header)
{
  const DWORD attributes = GetFileAttributesA(FileName.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // Others may read the movie meanwhile, but not change it under us.
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadSwfHeader(file, Header);
}
