#include "download/site_download.h"
