#pragma once
// The three functions the platform side calls back into the game. They carry
// the platform's exported names; the first two arguments are the platform's
// environment and class handles, unused here.

extern "C" {
void Java_com_manvex_common_AppPlatform_nativePaymentResult(void* env, void* cls, bool success);
void Java_com_manvex_common_AppPlatform_flurryDidReceiveAd(void* env, void* cls);
void Java_com_manvex_common_AppPlatform_flurryDidFailToReceiveAd(void* env, void* cls);
}
