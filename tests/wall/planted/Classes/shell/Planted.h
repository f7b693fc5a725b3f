#pragma once
  #  include "curl/curl.h"
#include "engine/render/Renderer.h"
