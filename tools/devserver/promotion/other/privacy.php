<!DOCTYPE html>
<html lang="ko">
<head><meta charset="utf-8"><title>개인정보 처리방침</title></head>
<body>
<h1>개인정보 처리방침</h1>
<p>이 개발용 빌드는 게스트 계정 번호, 투표, 등록한 이메일 주소와 플레이 기록의 이름을 이 컴퓨터에만 보관합니다. 설정에서 계정을 삭제하면 모두 지워집니다.</p>
</body>
</html>
